// Where the 640x480 picture goes and at what size: the window's size for a
// scale, the scale chosen (by the player, by DORVANEL_SCALE, or what fits
// the desktop) and the picture's place in a window or over the desktop.
// Arithmetic only, no X and no library calls; present.cpp asks it.
#pragma once

#include "platform/picture_rect.h"

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 4;
constexpr int NO_SCALE_CHOSEN = 0;
constexpr int FILL_SCALE = -1;             // "fill": as large as the space allows, at 4:3
constexpr int DESKTOP_SHARE_PERCENT = 90;  // a window may fill this much of the desktop
constexpr int MIN_WINDOW_W = 320;          // a window may be made this small, no smaller
constexpr int MIN_WINDOW_H = 240;
// The smallest the picture is ever shown: a fifth of its size, 128x96.
constexpr int SMALLEST_PICTURE_W = SCREEN_W_PX / 5;
constexpr int SMALLEST_PICTURE_H = SCREEN_H_PX / 5;

// The largest whole scale whose window fits the share of a desktop of this
// size; 1 when none does.
int fitting_scale(int desktop_w, int desktop_h);
// 1 to 4, or FILL_SCALE for "0" or "fill", from the text of DORVANEL_SCALE;
// NO_SCALE_CHOSEN for anything else.
int parse_scale(const char* text);
// Where the picture lies in an area of the screen, and its size there: the
// largest whole scale that fits (at most largest_scale), centred; or
// filling the area at 4:3 when asked, or when not even 640x480 fits (never
// smaller than SMALLEST_PICTURE_W x SMALLEST_PICTURE_H).
ScreenRect picture_layout(int area_w, int area_h, bool fill, int largest_scale = MAX_SCALE);

// The picture's place in an area and the whole scale it is shown at there:
// 0 when it is smoothed to a size of no whole scale.
struct PicturePlace {
    ScreenRect rect;
    int whole_scale;
};
PicturePlace place_picture(int area_w, int area_h, bool fill, int largest_scale = MAX_SCALE);

struct WindowSize {
    int w, h;
};
// The window's size for a whole scale: the picture at that scale, or on a
// desktop where not even 640x480 fits, the picture made to fit its share.
WindowSize window_size(int k, int desktop_w, int desktop_h);

// The scales chosen, and how they decide between a whole scale and fill.
struct ScalePolicy {
    int window_scale = 1;              // the window's; in full screen the picture's too
    int chosen = NO_SCALE_CHOSEN;      // the player's choice, kept between runs
    int variable = NO_SCALE_CHOSEN;    // DORVANEL_SCALE's, for this run

    // At start-up: the variable's scale for this run, else the kept choice
    // where it fits the desktop, else what fits.
    void start(int kept_choice, const char* variable_text, int desktop_w, int desktop_h);
    // The player chose a whole scale (the keys 1 to 4) or fill (the key 0).
    void pick_scale(int k);
    void pick_fill();
    // The choice in force: NO_SCALE_CHOSEN, 1 to 4 or FILL_SCALE.
    int choice() const;
    // Whether the picture fills its window or the screen: when fill was
    // chosen, or no scale was.
    bool fills() const;
};

// The picture's place in the area shown (the window at the size it has
// now, or the desktop in full screen) for the choice in force: filling it;
// in full screen at the window's scale, centred; in a window at the
// largest whole scale that fits.
PicturePlace place_for_choice(const ScalePolicy& policy, int area_w, int area_h,
                              bool full_screen);

// Whether a window of whole scale k fits a desktop of this size.
bool scale_fits_desktop(int k, int desktop_w, int desktop_h);

// A mode as it opens on a desktop: the window's size (the desktop's own in
// full screen) and the picture's place in it.
struct OpeningLayout {
    WindowSize window;
    PicturePlace picture;
};
OpeningLayout opening_layout(const ScalePolicy& policy, int desktop_w, int desktop_h,
                             bool full_screen);
