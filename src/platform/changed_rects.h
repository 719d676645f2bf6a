// Finding what changed between the page drawn and the picture on screen:
// the rows that differ, gathered into rectangles band of columns by band.
// present.cpp asks it for each page it sends; the bands are the screens'.
#pragma once

#include <allegro.h>

#include "platform/picture_rect.h"

constexpr int MAX_CHANGED_RECTS = 32;  // more and the rest join the last one
constexpr int MAX_COMPARE_BANDS = 8;
// Changed rows this close together are sent as one rectangle.
constexpr int MERGE_GAP_ROWS = 8;

// The bands of columns compared on their own and the rectangles found.
struct ChangedRects {
    int band_edges[MAX_COMPARE_BANDS + 1] = {0, SCREEN_W_PX};
    int band_count = 1;
    ScreenRect rects[MAX_CHANGED_RECTS] = {};
    int count = 0;
};

// The edges between bands, left to right, strictly inside the picture (0
// and its width are implied); false, the bands left as they were, for
// edges out of order or too many.
bool set_compare_bands(ChangedRects& changes, const int* inner_edges, int count);
// Adds a rectangle to the list; past MAX_CHANGED_RECTS it joins the last.
void add_changed_rect(ChangedRects& changes, const ScreenRect& r);
// The rectangles of `area` where `page` differs from `shown` (two pictures
// of the picture's size and one depth), each band's apart, in place of
// those found before.
void find_changed_rects(ChangedRects& changes, BITMAP* page, BITMAP* shown,
                        const ScreenRect& area);
