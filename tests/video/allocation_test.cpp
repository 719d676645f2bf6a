// The allocation count: malloc, calloc and realloc of this program pass
// through here and are counted while the calling thread asks for it. Calls
// made by Xlib and its xcb transport (the library's page flip waits for the
// X server's reply, which they keep in memory of their own) are counted
// apart.
#include "allocation_count.h"

#if ALLOCATION_COUNT

#include <dlfcn.h>

#include <cstddef>
#include <cstring>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t n, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);

namespace {
thread_local bool counting = false;
long allocations = 0;
long xlib_allocations = 0;

void count(void* caller)
{
    Dl_info info;
    if (dladdr(caller, &info) && info.dli_fname &&
        (strstr(info.dli_fname, "libX11") || strstr(info.dli_fname, "libxcb")))
        ++xlib_allocations;
    else
        ++allocations;
}
}  // namespace

long count_allocations(bool on)
{
    counting = on;
    return allocations;
}

long count_xlib_allocations()
{
    return xlib_allocations;
}

extern "C" void* malloc(size_t size)
{
    if (counting) count(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t n, size_t size)
{
    if (counting) count(__builtin_return_address(0));
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    if (counting) count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}

#endif
