// Counting the main thread's calls to malloc, calloc and realloc. The
// sanitizer builds replace the allocator themselves; there it is not built.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCATION_COUNT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ALLOCATION_COUNT 0
#endif
#endif
#ifndef ALLOCATION_COUNT
#define ALLOCATION_COUNT 1
#endif

// Starts or stops counting on this thread; returns the count so far, of
// allocations not made by Xlib.
long count_allocations(bool on);
// The count of the allocations of Xlib and xcb, made inside the flip.
long count_xlib_allocations();
