#include "shell/ProcessMemory.h"

#include <cstddef>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavelund {

void trimProcessMemory() {
#if defined(__GLIBC__)
    // Returns the free pages of every heap arena; the result (whether any were released) does
    // not matter here.
    malloc_trim(0);
#endif
}

}  // namespace tavelund
