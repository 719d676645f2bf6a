// The picture's size and place for a scale, a window and a desktop: plain
// arithmetic, called by present.cpp at each mode and each new window size.
#include "platform/picture_layout.h"

#include <algorithm>
#include <cstring>

int fitting_scale(int desktop_width, int desktop_height)
{
    // Counts down from MAX_SCALE and takes the first scale whose picture stays within
    // DESKTOP_SHARE_PERCENT of both desktop sides; multiplying by 100 keeps the test in integers.
    // MIN_SCALE is returned even when it does not fit.
    for (int k = MAX_SCALE; k > MIN_SCALE; --k)
        if (SCREEN_W_PX * k * 100 <= desktop_width * DESKTOP_SHARE_PERCENT
            && SCREEN_H_PX * k * 100 <= desktop_height * DESKTOP_SHARE_PERCENT)
            return k;
    return MIN_SCALE;
}

int parse_scale(const char* text)
{
    if (text && (strcmp(text, "0") == 0 || strcmp(text, "fill") == 0)) return FILL_SCALE;
    // Only "0", "fill" or one digit from MIN_SCALE to MAX_SCALE is accepted: null, two characters
    // or more, or a digit out of range give NO_SCALE_CHOSEN.
    if (!text || text[0] < '0' + MIN_SCALE || text[0] > '0' + MAX_SCALE || text[1] != '\0')
        return NO_SCALE_CHOSEN;
    return text[0] - '0';
}

ScreenRect picture_layout(int area_w, int area_h, bool fill, int largest_scale)
{
    // The largest whole scale fitting both sides, capped: an area 3.5 pictures wide and 2.2 high
    // gives k = 2 when largest_scale allows it, centred with any odd pixel left on the right or
    // bottom.
    const int k = std::min({area_w / SCREEN_W_PX, area_h / SCREEN_H_PX, largest_scale});
    if (!fill && k >= MIN_SCALE)
        return {(area_w - SCREEN_W_PX * k) / 2, (area_h - SCREEN_H_PX * k) / 2, SCREEN_W_PX * k,
                SCREEN_H_PX * k};
    // Filling, or too small for a whole scale: the width is fitted first and the height only if
    // that overflows, keeping the picture's proportions.
    int w = area_w, h = area_w * SCREEN_H_PX / SCREEN_W_PX;
    if (h > area_h) {
        h = area_h;
        w = area_h * SCREEN_W_PX / SCREEN_H_PX;
    }
    // The smallest size can exceed the area, and then the offsets go negative.
    w = std::max(w, SMALLEST_PICTURE_W);
    h = std::max(h, SMALLEST_PICTURE_H);
    return {(area_w - w) / 2, (area_h - h) / 2, w, h};
}

PicturePlace place_picture(int area_w, int area_h, bool fill, int largest_scale)
{
    const ScreenRect r = picture_layout(area_w, area_h, fill, largest_scale);
    const int k = r.w / SCREEN_W_PX;
    // Scale 0 marks a stretched picture; a filled one whose sides happen to be exact multiples
    // still counts as whole.
    const bool whole = r.w == SCREEN_W_PX * k && r.h == SCREEN_H_PX * k;
    return {r, whole ? k : 0};
}

WindowSize window_size(int k, int desktop_w, int desktop_h)
{
    // The window is k pictures even if that exceeds the desktop; only a desktop smaller than one
    // picture gets a filled share of it.
    if (desktop_w >= SCREEN_W_PX && desktop_h >= SCREEN_H_PX)
        return {SCREEN_W_PX * k, SCREEN_H_PX * k};
    const ScreenRect r = picture_layout(desktop_w * DESKTOP_SHARE_PERCENT / 100,
                                        desktop_h * DESKTOP_SHARE_PERCENT / 100, true);
    return {r.w, r.h};
}

void ScalePolicy::start(int kept_choice, const char* variable_text, int desktop_w, int desktop_h)
{
    const bool whole = kept_choice >= MIN_SCALE && kept_choice <= MAX_SCALE;
    chosen = (whole || kept_choice == FILL_SCALE) ? kept_choice : NO_SCALE_CHOSEN;
    variable = parse_scale(variable_text);
    const int fitting = fitting_scale(desktop_w, desktop_h);
    // When the variable chose nothing, a kept whole scale is taken only if it fits the desktop;
    // any other case takes the fitting scale.
    if (variable >= MIN_SCALE)
        window_scale = variable;
    else if (variable == NO_SCALE_CHOSEN && whole && kept_choice <= fitting)
        window_scale = kept_choice;
    else
        window_scale = fitting;
}

void ScalePolicy::pick_scale(int k)
{
    // Clearing the variable lets the player's pick outrank the environment in choice().
    window_scale = std::clamp(k, MIN_SCALE, MAX_SCALE);
    chosen = window_scale;
    variable = NO_SCALE_CHOSEN;
}

void ScalePolicy::pick_fill()
{
    // window_scale is left as it was, so a later window still has a size.
    chosen = FILL_SCALE;
    variable = NO_SCALE_CHOSEN;
}

int ScalePolicy::choice() const
{
    return variable != NO_SCALE_CHOSEN ? variable : chosen;
}

bool ScalePolicy::fills() const
{
    const int c = choice();
    // With nothing chosen at all, the picture fills.
    return c == FILL_SCALE || c == NO_SCALE_CHOSEN;
}

PicturePlace place_for_choice(const ScalePolicy& policy, int area_w, int area_h,
                              bool full_screen)
{
    if (policy.fills()) return place_picture(area_w, area_h, true);
    // In full screen a whole scale is capped at the window scale; in a window only MAX_SCALE caps
    // it.
    return place_picture(area_w, area_h, false, full_screen ? policy.window_scale : MAX_SCALE);
}

bool scale_fits_desktop(int k, int desktop_w, int desktop_h)
{
    // fitting_scale never returns below MIN_SCALE, so MIN_SCALE always counts as fitting.
    return k >= MIN_SCALE && k <= fitting_scale(desktop_w, desktop_h);
}

OpeningLayout opening_layout(const ScalePolicy& policy, int desktop_w, int desktop_h,
                             bool full_screen)
{
    const WindowSize window = full_screen ? WindowSize{desktop_w, desktop_h}
                                          : window_size(policy.window_scale, desktop_w, desktop_h);
    return {window, place_for_choice(policy, window.w, window.h, full_screen)};
}
