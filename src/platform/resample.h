// Showing the 640x480 picture at a size that is no whole multiple of it,
// sharply: each screen pixel takes the share of the picture pixels its
// area covers, except that one holding the centre of a picture pixel takes
// that pixel's colour. Enlarged, every picture pixel is then a block of one
// colour with at most one blended screen pixel at each of its edges: no blur
// across the picture, and no pixel twice as wide as its neighbour. Made
// smaller (a desktop below 640x480) each screen pixel is the average of
// what it covers, so the whole picture stays readable.
#pragma once

#include <allegro.h>

#include <vector>

#include "platform/picture_rect.h"

constexpr int RESAMPLE_MAX_TAPS = 6;                 // picture pixels one screen pixel may mix
constexpr int RESAMPLE_MIN_W = SCREEN_W_PX / 5;      // the smallest size shown: 128x96
constexpr int RESAMPLE_MIN_H = SCREEN_H_PX / 5;
constexpr int RESAMPLE_WHOLE = 256;                  // the weight of a whole picture pixel

// The picture pixels one screen pixel takes, along one axis, and their
// weights out of RESAMPLE_WHOLE.
struct ResampleTap {
    int first = 0, count = 0;
    int weight[RESAMPLE_MAX_TAPS] = {};
};

// One axis of the picture (`in` pixels) shown over `out` screen pixels.
struct ResampleAxis {
    int in = 0, out = 0;
    std::vector<ResampleTap> taps;  // for each screen pixel
    std::vector<int> first_out;     // for each picture pixel, the screen pixels it reaches
    std::vector<int> last_out;
};

// `out` at least in / 5 (RESAMPLE_MIN_W, RESAMPLE_MIN_H for the picture).
void make_resample_axis(ResampleAxis& axis, int in, int out);
// The screen pixels that a rectangle of the picture reaches.
ScreenRect resampled_rect(const ResampleAxis& xs, const ResampleAxis& ys, const ScreenRect& r);
// Draws that rectangle of screen pixels into `out` (xs.out x ys.out, the
// page's depth) from the page.
void resample_rect(BITMAP* page, BITMAP* out, const ResampleAxis& xs, const ResampleAxis& ys,
                   const ScreenRect& screen_rect);

// Draws a rectangle of the page into `out` at a whole scale k, each pixel a
// k x k block at (r.x * k, r.y * k).
void enlarge_rect(BITMAP* page, BITMAP* out, const ScreenRect& r, int k);

// The screen pixel, along one axis, that holds the centre of picture pixel
// i when n picture pixels are shown over `size` screen pixels.
constexpr int centre_pixel(int i, int n, int size)
{
    return static_cast<int>((2L * i + 1) * size / (2L * n));
}
