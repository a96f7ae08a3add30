#pragma once
// Gives memory the process holds but does not use back to the system, where the platform has a
// call for it; elsewhere it does nothing.

namespace tavelund {

void trimProcessMemory();

}  // namespace tavelund
