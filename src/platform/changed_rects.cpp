// Comparing two pictures row by row, a word at a time, and joining the rows
// that differ into rectangles: what present.cpp sends of each page.
#include "platform/changed_rects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Index of the first byte that differs between two runs of n bytes, or n;
// compared a word at a time.
int first_difference(const unsigned char* a, const unsigned char* b, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t wa, wb;
        memcpy(&wa, a + i, 8);
        memcpy(&wb, b + i, 8);
        if (wa != wb) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Index of the last byte that differs, or -1.
int last_difference(const unsigned char* a, const unsigned char* b, int n)
{
    int j = n;
    for (; j >= 8; j -= 8) {
        uint64_t wa, wb;
        memcpy(&wa, a + j - 8, 8);
        memcpy(&wb, b + j - 8, 8);
        if (wa != wb) break;
    }
    while (j > 0 && a[j - 1] == b[j - 1]) --j;
    return j - 1;
}

// The first and last columns of a row that differ between two pictures of
// the same depth, within [from, to); false when none does.
bool row_change(BITMAP* a, BITMAP* b, int y, int from, int to, int& first, int& last)
{
    const int bpp = (bitmap_color_depth(a) + 7) / 8;  // 15 bits take two bytes
    const unsigned char* ra = a->line[y] + from * bpp;
    const unsigned char* rb = b->line[y] + from * bpp;
    const int n = (to - from) * bpp;
    if (memcmp(ra, rb, static_cast<size_t>(n)) == 0) return false;
    int i = first_difference(ra, rb, n);
    first = from + i / bpp;
    last = from + last_difference(ra, rb, n) / bpp;
    return true;
}

// Gathers the changed rectangles of one band between two rows: rows that
// differ, joined while the gap between them stays small, each as wide as
// its rows' changes.
void find_in_band(ChangedRects& changes, BITMAP* page, BITMAP* shown, int from, int to, int top,
                  int bottom)
{
    bool open = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int y = top; y <= bottom; ++y) {
        int first = 0, last = 0;
        if (!row_change(page, shown, y, from, to, first, last)) continue;
        if (open && y - y1 <= MERGE_GAP_ROWS) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y1 = y;
            continue;
        }
        if (open) add_changed_rect(changes, {x0, y0, x1 - x0 + 1, y1 - y0 + 1});
        open = true;
        x0 = first;
        x1 = last;
        y0 = y1 = y;
    }
    if (open) add_changed_rect(changes, {x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

}  // namespace

bool set_compare_bands(ChangedRects& changes, const int* inner_edges, int count)
{
    if (count < 0 || count + 1 > MAX_COMPARE_BANDS) return false;
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        if (inner_edges[i] <= previous || inner_edges[i] >= SCREEN_W_PX) return false;
        previous = inner_edges[i];
    }
    changes.band_edges[0] = 0;
    std::copy(inner_edges, inner_edges + count, changes.band_edges + 1);
    changes.band_edges[count + 1] = SCREEN_W_PX;
    changes.band_count = count + 1;
    return true;
}

void add_changed_rect(ChangedRects& changes, const ScreenRect& r)
{
    if (changes.count < MAX_CHANGED_RECTS) {
        changes.rects[changes.count++] = r;
        return;
    }
    ScreenRect& u = changes.rects[MAX_CHANGED_RECTS - 1];
    int x0 = std::min(u.x, r.x), y0 = std::min(u.y, r.y);
    int x1 = std::max(u.right(), r.right()), y1 = std::max(u.bottom(), r.bottom());
    u = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void find_changed_rects(ChangedRects& changes, BITMAP* page, BITMAP* shown,
                        const ScreenRect& area)
{
    changes.count = 0;
    for (int band = 0; band < changes.band_count; ++band) {
        int from = std::max(changes.band_edges[band], area.x);
        int to = std::min(changes.band_edges[band + 1], area.x + area.w);
        if (from < to) find_in_band(changes, page, shown, from, to, area.y, area.bottom());
    }
}
