// In-process figures of `make bench`: the cost of a world tick in a busy
// playfield, of a whole level at full speed, and of drawing one frame and
// flipping on real video pages (640x480x32) under a virtual X server.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rules/world.h"
#include "platform/present.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "flow/game_flow.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "rules/draws.h"
#include "rules/level_flow.h"
#include "rules/tick.h"
#include "rules/level_table.h"
#include "screens/play_screen.h"
#include "rules/falling.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"
#include "scratch.h"
#include "virtual_display.h"

namespace {

// Ten heads and a power-up hovering over the field (speed 0, never at the
// tip), three heads at rest on the skewer: every part of a tick has work.
void busy_playfield()
{
    world = World{};
    start_level(9);
    world.skewer.x = 130;
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        FallingObject& o = world.falling[i];
        reset_object(o, world.current_level.rows[i % world.current_level.row_count].kind);
        o.x = static_cast<float>(25 * i);
        o.y = 60.0f + 10 * i;
        o.speed = 0.0f;
        o.active = true;
    }
    FallingObject& p = world.falling[POWERUP_SLOT];
    reset_object(p, &kinds[POINTS_KIND]);
    p.x = 200;
    p.y = 40;
    p.speed = 0;
    p.active = true;
    for (int i = 0; i < 3; ++i) {
        reset_object(world.skewered[i], &kinds[i]);
        world.skewered[i].active = true;
        world.skewered[i].x = world.skewer.x;
        world.skewered[i].settle_ticks = 15;
        world.skewered[i].y = world.skewer.h + world.skewer.y - 5 - (i + 1) * kinds[i].h;
    }
    world.skewered_count = 3;
    world.row_state[0] = ROW_WARNING;
}

void BM_WorldTick(benchmark::State& state)
{
    busy_playfield();
    for (auto _ : state) world_tick();
}
BENCHMARK(BM_WorldTick);

void BM_LogicTickWithKeys(benchmark::State& state)
{
    busy_playfield();
    PlayCommands keys{};  // both arrows held
    keys.left = keys.right = true;
    for (auto _ : state) run_logic_tick(keys);
}
BENCHMARK(BM_LogicTickWithKeys);

// Level 1 from its start to its end, the skewer standing still.
void BM_WholeLevel(benchmark::State& state)
{
    long ticks = 0;
    for (auto _ : state) {
        seed_draws(1);
        world = World{};
        start_level(0);
        while (world.level_end_counter == 0) {
            world_tick();
            ++ticks;
        }
    }
    state.counters["ticks_per_level"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMicrosecond);

// One frame of play: compose, copy, panels and the flip, shown at once as
// play shows it; the CPU column (of this thread: the library's own thread
// mixes sound meanwhile) is the cost.
void BM_DrawPlayScreen(benchmark::State& state)
{
    busy_playfield();
    set_skewer_mode(SKEWER_FAST, kinds[SPEED_UP_KIND].name);
    draw_play_frame();
    for (auto _ : state) draw_play_screen();
}
BENCHMARK(BM_DrawPlayScreen)->Unit(benchmark::kMicrosecond);

// Presenting a page, the two pages in turn, without any wait: what differs
// between two frames of play is found and sent.
void BM_ShowPage(benchmark::State& state)
{
    bool first = true;
    for (auto _ : state) {
        present_page(first ? page_a : page_b);
        first = !first;
    }
}
BENCHMARK(BM_ShowPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    open_virtual_display();
    // The game's files, from a scratch folder so that nothing is written
    // into the game's own; no sound device is needed.
    const std::string scratch = make_scratch_dir("dorvanel-bench");
    for (const char* name : {"dorvaneldata.dat", "images.dat", "images", "audio", "icon.argb"})
        if (symlink((std::string(GAME_DIR) + "/" + name).c_str(), (scratch + "/" + name).c_str()) != 0)
            return 1;
    setenv("HOME", scratch.c_str(), 1);
    if (chdir(scratch.c_str()) != 0) return 1;
    start_up();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game_state = STATE_QUIT;
    shut_down();
    remove_scratch_dir(scratch);
    return 0;
}
END_OF_MAIN()
