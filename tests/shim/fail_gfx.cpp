// Preloaded into the real game by the window tests (LD_PRELOAD): makes the
// video pages or a display mode fail on demand, as on a display short of
// video memory, or the disk slow. The environment says which call fails:
//   FAIL_PAGE_BITMAP=N    the N-th create_system_bitmap (the pages) gives
//                         no bitmap;
//   FAIL_GFX_MODE_FROM=N  every set_gfx_mode from the N-th on is refused,
//                         except the switch to text mode;
//   SLOW_FSYNC_MS=N       every fsync takes N ms longer.
#include <allegro.h>

#include <dlfcn.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int from_environment(const char* name)
{
    const char* value = getenv(name);
    return value ? atoi(value) : 0;
}

template <typename Fn>
Fn next_definition(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The game's children (the message box) are left without the stand-in.
__attribute__((constructor)) void keep_to_this_process()
{
    unsetenv("LD_PRELOAD");
}

}  // namespace

extern "C" BITMAP* create_system_bitmap(int width, int height)
{
    using Fn = BITMAP* (*)(int, int);
    static Fn real = next_definition<Fn>("create_system_bitmap");
    static int calls = 0;
    if (++calls == from_environment("FAIL_PAGE_BITMAP"))
        return nullptr;
    return real(width, height);
}

extern "C" int set_gfx_mode(int card, int w, int h, int v_w, int v_h)
{
    using Fn = int (*)(int, int, int, int, int);
    static Fn real = next_definition<Fn>("set_gfx_mode");
    static int calls = 0;
    int from = from_environment("FAIL_GFX_MODE_FROM");
    if (card != GFX_TEXT && ++calls >= from && from > 0) {
        snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "mode refused");
        return -1;
    }
    return real(card, w, h, v_w, v_h);
}

extern "C" int fsync(int fd)
{
    using Fn = int (*)(int);
    static Fn real = next_definition<Fn>("fsync");
    usleep(static_cast<useconds_t>(from_environment("SLOW_FSYNC_MS")) * 1000);
    return real(fd);
}
