#pragma once
// Binds the process to one processor: the first of those it may run on. Where the platform has
// no such call, nothing changes. Returns whether the process is bound.

namespace tavelund {

bool bindToFirstProcessor();

}  // namespace tavelund
