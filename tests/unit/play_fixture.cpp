// The play fixture: kinds, skewer and level state for in-process tests.
#include "play_fixture.h"

#include <allegro.h>

#include <cstdlib>
#include <initializer_list>

#include "platform/screen.h"
#include "platform/lifecycle.h"
#include "levels/level_flow.h"
#include "play/audio.h"
#include "play/game_loop.h"
#include "play/shots.h"
#include "play/skewer.h"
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
            k.image = coloured(i < 10 ? 40 : POWERUP_PX, i < 10 ? 44 : POWERUP_PX, 10 * i, 10, 10);
        }
    }
    const KindType types[] = {KIND_PIMMET, KIND_SKARVEL, KIND_MINUS_POINTS, KIND_SPEED_DOWN,
                              KIND_SPEED_UP, KIND_POINTS, KIND_MACHINE_GUN, KIND_SMART_BOMB};
    const char* names[] = {"Pimmet", "Skarvel", "-Points", "Speed-Down", "Speed-Up", "Points",
                           "Machine Gun", "Smart Bomb"};
    for (int i = 0; i < 8; ++i) {
        kinds[8 + i].type = types[i];
        snprintf(kinds[8 + i].name, KIND_NAME_SIZE, "%s", names[i]);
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
    game_state = STATE_PLAYING;
    music_enabled = effects_enabled = true;
    if (skewer.mode == SKEWER_GUN) set_skewer_mode(SKEWER_NORMAL, "");
    set_skewer_mode(SKEWER_NORMAL, "");
    skewer.w = skewer.image->w;
    skewer.h = skewer.image->h;
    skewer.step = SKEWER_STEP;
    skewer.x = 0.0f;
    skewer.y = static_cast<float>(PLAYFIELD_H - skewer.h);
    skewer.gun_cooldown = 0;
    reset_score();
    skewered_count = 0;
    for (FallingObject& e : skewered) e = FallingObject{};
    for (Burst& b : bursts) b = Burst{};
    bomb_flash = 0;
    tick_counter = 0;
    paused = pause_key_latch = esc_key_latch = sound_key_latch = false;
    level_timer = 0;
    pimmet_bonus_done = skarvel_bonus_done = false;
    level_index = level;
    start_level(level);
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
