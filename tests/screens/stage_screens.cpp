// Stages the screens of play that keys cannot reach in reasonable time (a
// full skewer, the gun firing, bursts, the bomb flash, the won message, the
// credits) with the real game's start-up, assets and drawing, and saves a
// PNG of each. Run from the game's directory by the screen tour:
//   stage_screens OUT_DIR
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "rules/world.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "flow/game_flow.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "screens/credits.h"
#include "rules/level_flow.h"
#include "rules/level_table.h"
#include "screens/play_screen.h"
#include "rules/falling.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

// Folder named on the command line; each capture writes NAME.ppm there, then turns it into
// NAME.png.
std::string out_dir;
// Opened in main before start_up and closed after shut_down, so every capture can read the screen
// through it.
Display* x_display = nullptr;
// Counts pictures that reached PNG: five from stage_play and four from stage_credits, so main
// expects 9.
int saved = 0;

// Saves what the screen shows now as OUT_DIR/name.png.
void capture(const char* name)
{
    rest(40);  // let the window catch up with the flip
    // The window at whatever scale it shows the picture, at the desktop's corner.
    const int w = SCREEN_W, h = SCREEN_H;
    // Reads the root window's top-left SCREEN_W by SCREEN_H pixels, not the game window by id, so
    // it shows whatever the desktop has at that corner.
    XImage* image = XGetImage(x_display, DefaultRootWindow(x_display), 0, 0, w, h, AllPlanes,
                              ZPixmap);
    // A failed grab writes nothing and leaves saved short, so main exits 1.
    if (!image) return;
    std::string ppm = out_dir + "/" + name + ".ppm";
    FILE* f = fopen(ppm.c_str(), "wb");
    if (f) {
        // Binary PPM header: width, height, then 8 bits for each colour.
        fprintf(f, "P6\n%d %d\n255\n", w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                // Takes the pixel value's bits 16-23, 8-15 and 0-7 as red, green and blue.
                unsigned char c[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
                fwrite(c, 1, 3, f);
            }
        fclose(f);
        std::string png = out_dir + "/" + name + ".png";
        // The PPM is removed only when convert succeeds, and saved rises only when both commands
        // succeed; paths are quoted for the shell.
        std::string command = "convert '" + ppm + "' '" + png + "' && rm '" + ppm + "'";
        if (system(command.c_str()) == 0) ++saved;
    }
    XDestroyImage(image);
}

FallingObject& put(int slot, int kind, float x, float y)
{
    FallingObject& o = world.falling[slot];
    reset_object(o, &kinds[kind]);
    o.x = x;
    o.y = y;
    o.speed = 2.0f;
    o.active = true;
    return o;
}

// Stacks heads up from the skewer's bottom (y + h) less 5: with the bottom at 440 and heads 20
// tall, the first sits at y 415 and the second at 395.
void skewer_heads(const int* kinds_on_skewer, int count)
{
    for (int i = 0; i < count; ++i) {
        FallingObject& e = world.skewered[i];
        reset_object(e, &kinds[kinds_on_skewer[i]]);
        e.active = true;
        e.x = world.skewer.x;
        e.settle_ticks = 15;
        e.y = world.skewer.h + world.skewer.y - 5 - (i + 1) * kinds[kinds_on_skewer[i]].h;
    }
    world.skewered_count = count;
}

void stage_play()
{
    // A fresh World, so nothing from an earlier level or staging carries into the scene.
    world = World{};
    start_level(4);
    draw_play_frame();
    world.skewer.x = 130;
    world.score = 214;
    const int on_skewer[] = {3, 3, 4};
    skewer_heads(on_skewer, 3);
    put(0, ERKOT_KIND, 30, 60);
    put(1, DRAVI_KIND, 220, 180);
    put(2, PELTO_KIND, 60, 300);
    put(POWERUP_SLOT, SPEED_UP_KIND, 170, 40);
    world.row_dead[0] = 5;
    world.row_dead[2] = 10;
    world.row_state[2] = ROW_MET;
    world.current_level.rows[0].left = 4;
    set_skewer_mode(SKEWER_FAST, kinds[SPEED_UP_KIND].name);
    // Drawn once for each page, so both pages hold the staged scene before the capture.
    for (int page = 0; page < 2; ++page) draw_play_screen();
    capture("play-full-skewer-powerup");

    // Emptying the skewer leaves the gun alone in the next picture.
    world.skewered_count = 0;
    set_skewer_mode(SKEWER_GUN, kinds[MACHINE_GUN_KIND].name);
    world.skewer.gun_cooldown = 11;
    for (int page = 0; page < 2; ++page) draw_play_screen();
    capture("play-gun-firing");

    world.skewer.gun_cooldown = 0;
    start_burst(world.bursts[5], 40, 120, &kinds[DRAVI_KIND], false, 10);
    world.bursts[5].remaining = 6;
    start_burst(world.bursts[4], 200, 250, &kinds[PELTO_KIND], false, 10);
    world.bursts[4].remaining = 3;
    start_burst(world.bursts[0], 150, 350, &kinds[ERKOT_KIND], true, 15);
    world.bursts[0].remaining = 9;
    for (int page = 0; page < 2; ++page) draw_play_screen();
    capture("play-bursts");

    // The flash lasts this single draw and is cleared after the capture, so the won message is
    // drawn without it.
    bomb_flash = BOMB_FLASH_FRAMES;
    draw_play_screen();
    capture("play-bomb-flash");
    bomb_flash = 0;

    // Drawn and flipped here rather than through draw_play_screen, so the won message lies over
    // the play layers.
    draw_play_layers();
    draw_won_message();
    flip_page();
    capture("won-message");
}

void stage_credits()
{
    CreditsRoll roll;
    start_credits_roll(roll, SCREEN_W_PX);
    // A head, then the two bonus characters, each standing with its name.
    const std::pair<int, const char*> standing[] = {
        {2, "credits-character"}, {PIMMET_KIND, "credits-bonus-1"}, {SKARVEL_KIND, "credits-bonus-2"}};
    // Each character is set at its centre step, half a screen left of centre by its picture's
    // width, unturned and still, then drawn for both pages.
    for (const auto& [k, name] : standing) {
        draw_credits_backdrop();
        roll.k = k;
        roll.picture = kind_pictures[k].image;
        roll.step = roll.centre_steps;
        roll.x = SCREEN_W_PX / 2 - roll.picture->w;
        roll.angle = 0;
        roll.moving = false;
        draw_credits_frame(roll);
        draw_credits_frame(roll);
        capture(name);
    }

    // The last character enters from the right edge, moving, with its goodbye.
    roll.k = CREDIT_CHARACTERS - 1;
    roll.x = SCREEN_W_PX;
    roll.moving = true;
    roll.goodbye = true;
    draw_credits_backdrop();
    draw_credits_frame(roll);
    draw_credits_frame(roll);
    capture("credits-goodbye");
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit 2 on wrong use, 1 when no X display opens.
    if (argc != 2) {
        fprintf(stderr, "usage: stage_screens OUT_DIR\n");
        return 2;
    }
    out_dir = argv[1];
    x_display = XOpenDisplay(nullptr);
    if (!x_display) {
        fprintf(stderr, "stage_screens: no X display\n");
        return 1;
    }
    start_up();
    // The game's tick timer runs while staging and is removed before shut_down.
    install_int_ex(timer_tick, BPS_TO_TIMER(TICKS_PER_SECOND));
    stage_play();
    stage_credits();
    remove_int(timer_tick);
    shut_down();
    XCloseDisplay(x_display);
    // Success only when all nine pictures were saved.
    return saved == 9 ? 0 : 1;
}
END_OF_MAIN()
