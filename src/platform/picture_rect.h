// The 640x480 picture the game draws and a rectangle of it: what the
// platform code places, compares and sends. The game's own regions of the
// picture are named in screen_regions.h, on top of this.
#pragma once

// A rectangle of the picture, in picture pixels: left, top, width, height.
struct ScreenRect {
    int x, y, w, h;
    constexpr int right() const { return x + w - 1; }   // last column, inclusive
    constexpr int bottom() const { return y + h - 1; }  // last row, inclusive
    constexpr bool contains(int px, int py) const
    {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// The picture the game draws, whatever the scale it is shown at.
constexpr int SCREEN_W_PX = 640;
constexpr int SCREEN_H_PX = 480;
constexpr ScreenRect SCREEN_AREA{0, 0, SCREEN_W_PX, SCREEN_H_PX};
