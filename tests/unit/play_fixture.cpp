// The play fixture: kinds, skewer and level state for in-process tests.
#include "play_fixture.h"

#include <allegro.h>

#include <cstdlib>
#include <initializer_list>

#include "flow/game_flow.h"
#include "platform/screen.h"
#include "platform/lifecycle.h"
#include "rules/level_flow.h"
#include "sound/audio.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"
#include "test_support.h"

namespace {

BITMAP* coloured(int w, int h, int r, int g, int b)
{
    BITMAP* bmp = create_bitmap(w, h);
    clear_to_color(bmp, makecol(r, g, b));
    return bmp;
}

}  // namespace

void prepare_play_assets()
{
    static bool done = false;
    if (done) return;
    init_library_without_display();
    make_colours();
    for (int i = 0; i < KIND_COUNT; ++i) {
        ObjectKind& k = kinds[i];
        if (i < HEAD_COUNT) {
            k.image = coloured(HEAD_W, HEAD_H, 20 * i, 100, 50);
            k.image_alt = coloured(HEAD_W, HEAD_H, 20 * i, 50, 100);
            k.type = KIND_HEAD;
        } else {
            k.image = coloured(i < FIRST_POWERUP_KIND ? 40 : POWERUP_PX,
                               i < FIRST_POWERUP_KIND ? 44 : POWERUP_PX, 10 * i, 10, 10);
        }
    }
    const struct { int index; KindType type; const char* name; } others[] = {
        {PIMMET_KIND, KIND_PIMMET, "Pimmet"},
        {SKARVEL_KIND, KIND_SKARVEL, "Skarvel"},
        {MINUS_POINTS_KIND, KIND_MINUS_POINTS, "-Points"},
        {SPEED_DOWN_KIND, KIND_SPEED_DOWN, "Speed-Down"},
        {SPEED_UP_KIND, KIND_SPEED_UP, "Speed-Up"},
        {POINTS_KIND, KIND_POINTS, "Points"},
        {MACHINE_GUN_KIND, KIND_MACHINE_GUN, "Machine Gun"},
        {SMART_BOMB_KIND, KIND_SMART_BOMB, "Smart Bomb"},
    };
    for (const auto& o : others) {
        kinds[o.index].type = o.type;
        snprintf(kinds[o.index].name, KIND_NAME_SIZE, "%s", o.name);
    }
    // Distinct samples, so that a test can tell which effect was asked for.
    for (SAMPLE** sample : {&snd_bomb, &snd_gun, &snd_kill, &snd_full, &snd_skewer})
        *sample = create_sample(16, 0, 22050, 16);
    skewer.image = coloured(SKEWER_W, SKEWER_H, 200, 200, 200);
    skewer.image_other = coloured(GUN_W, GUN_H, 90, 90, 90);
    build_level_table();
    done = true;
}

void reset_play(int level, unsigned seed)
{
    srand(seed);
    music_enabled = effects_enabled = true;
    // The skewer as start-up places it: the test's pictures, the left edge.
    set_skewer_mode(SKEWER_NORMAL, "");
    skewer.w = skewer.image->w;
    skewer.h = skewer.image->h;
    skewer.step = SKEWER_STEP;
    skewer.x = 0.0f;
    skewer.y = static_cast<float>(PLAYFIELD_H - skewer.h);
    for (Burst& b : bursts) b = Burst{};
    tick_counter = 0;
    begin_new_game(level);
    game_state = STATE_PLAYING;  // the card has been shown
    clear_effect_log();
}

FallingObject& place(int slot, int kind, float x, float y, float speed)
{
    FallingObject& o = falling[slot];
    reset_object(o, &kinds[kind]);
    o.x = x;
    o.y = y;
    o.speed = speed;
    o.active = true;
    return o;
}

void hold_spawning()
{
    head_spawn_counter = -1000000;
    powerups_suppressed = true;
}
