// Showing the picture at any size: the weights of each screen pixel, worked
// out once per size, and the drawing of a changed rectangle with them.
#include "platform/resample.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// In units where a picture pixel is `out` long and a screen pixel `in`,
// screen pixel o covers [o * in, (o + 1) * in) and picture pixel s covers
// [s * out, (s + 1) * out): whole numbers throughout.
ResampleTap enlarging_tap(int o, int in, int out)
{
    ResampleTap tap;
    const long start = static_cast<long>(o) * in, end = start + in;
    tap.first = static_cast<int>(start / out);
    tap.count = 1;
    tap.weight[0] = RESAMPLE_WHOLE;
    const int next = static_cast<int>((end - 1) / out);
    if (next == tap.first) return tap;
    // The screen pixel straddles an edge. Holding a picture pixel's centre
    // it takes that pixel whole; else it mixes the two by what it covers.
    for (int s : {tap.first, next}) {
        const long centre2 = (2L * s + 1) * out;  // twice the centre, in the same units
        if (2 * start <= centre2 && centre2 < 2 * end) {
            tap.first = s;
            return tap;
        }
    }
    const long covered = static_cast<long>(next) * out - start;
    tap.count = 2;
    tap.weight[0] = static_cast<int>((covered * RESAMPLE_WHOLE + in / 2) / in);
    tap.weight[1] = RESAMPLE_WHOLE - tap.weight[0];
    return tap;
}

// Smaller than the picture: the average of every picture pixel covered.
ResampleTap reducing_tap(int o, int in, int out)
{
    ResampleTap tap;
    const long start = static_cast<long>(o) * in, end = start + in;
    tap.first = static_cast<int>(start / out);
    const int last = static_cast<int>((end - 1) / out);
    tap.count = std::min(last - tap.first + 1, RESAMPLE_MAX_TAPS);
    int total = 0, largest = 0;
    for (int i = 0; i < tap.count; ++i) {
        const long s = tap.first + i;
        const long covered = std::min(end, (s + 1) * out) - std::max(start, s * out);
        tap.weight[i] = static_cast<int>(covered * RESAMPLE_WHOLE / in);
        total += tap.weight[i];
        if (tap.weight[i] > tap.weight[largest]) largest = i;
    }
    tap.weight[largest] += RESAMPLE_WHOLE - total;  // what rounding left over
    return tap;
}

// Two colour channels of a 32-bit pixel at once, each weighed out of 256.
inline uint32_t weigh(uint32_t p, int w, uint32_t& g)
{
    g += ((p >> 8) & 0xFF00FFu) * static_cast<uint32_t>(w);
    return (p & 0xFF00FFu) * static_cast<uint32_t>(w);
}

inline uint32_t mix_row(const uint32_t* row, const ResampleTap& tx)
{
    if (tx.count == 1) return row[tx.first];
    uint32_t rb = 0, g = 0;
    for (int i = 0; i < tx.count; ++i) rb += weigh(row[tx.first + i], tx.weight[i], g);
    return ((rb >> 8) & 0xFF00FFu) | (g & 0xFF00FF00u);
}

void resample_32(BITMAP* page, BITMAP* out, const ResampleAxis& xs, const ResampleAxis& ys,
                 const ScreenRect& r)
{
    for (int oy = r.y; oy <= r.bottom(); ++oy) {
        const ResampleTap& ty = ys.taps[static_cast<size_t>(oy)];
        auto* dst = reinterpret_cast<uint32_t*>(out->line[oy]);
        for (int ox = r.x; ox <= r.right(); ++ox) {
            const ResampleTap& tx = xs.taps[static_cast<size_t>(ox)];
            if (ty.count == 1) {
                dst[ox] = mix_row(reinterpret_cast<const uint32_t*>(page->line[ty.first]), tx);
                continue;
            }
            uint32_t rb = 0, g = 0;
            for (int i = 0; i < ty.count; ++i) {
                const auto* row = reinterpret_cast<const uint32_t*>(page->line[ty.first + i]);
                rb += weigh(mix_row(row, tx), ty.weight[i], g);
            }
            dst[ox] = ((rb >> 8) & 0xFF00FFu) | (g & 0xFF00FF00u);
        }
    }
}

// Any other depth, a colour at a time.
void resample_any(BITMAP* page, BITMAP* out, const ResampleAxis& xs, const ResampleAxis& ys,
                  const ScreenRect& r)
{
    const int depth = bitmap_color_depth(page);
    for (int oy = r.y; oy <= r.bottom(); ++oy) {
        const ResampleTap& ty = ys.taps[static_cast<size_t>(oy)];
        for (int ox = r.x; ox <= r.right(); ++ox) {
            const ResampleTap& tx = xs.taps[static_cast<size_t>(ox)];
            int red = 0, green = 0, blue = 0;
            for (int j = 0; j < ty.count; ++j)
                for (int i = 0; i < tx.count; ++i) {
                    const int c = getpixel(page, tx.first + i, ty.first + j);
                    const int w = tx.weight[i] * ty.weight[j];
                    red += getr_depth(depth, c) * w;
                    green += getg_depth(depth, c) * w;
                    blue += getb_depth(depth, c) * w;
                }
            constexpr int whole = RESAMPLE_WHOLE * RESAMPLE_WHOLE;
            putpixel(out, ox, oy,
                     makecol_depth(depth, (red + whole / 2) / whole, (green + whole / 2) / whole,
                                   (blue + whole / 2) / whole));
        }
    }
}

// Pages of memory (system bitmaps are, under X) are read a row at a time.
bool plain_memory(BITMAP* b)
{
    return !is_screen_bitmap(b) && !is_video_bitmap(b);
}

}  // namespace

void make_resample_axis(ResampleAxis& axis, int in, int out)
{
    axis.in = in;
    axis.out = out;
    axis.taps.resize(static_cast<size_t>(out));
    axis.first_out.assign(static_cast<size_t>(in), INT_MAX);
    axis.last_out.assign(static_cast<size_t>(in), -1);
    for (int o = 0; o < out; ++o) {
        ResampleTap& tap = axis.taps[static_cast<size_t>(o)];
        tap = out >= in ? enlarging_tap(o, in, out) : reducing_tap(o, in, out);
        for (int i = 0; i < tap.count; ++i) {
            const auto s = static_cast<size_t>(tap.first + i);
            axis.first_out[s] = std::min(axis.first_out[s], o);
            axis.last_out[s] = std::max(axis.last_out[s], o);
        }
    }
}

ScreenRect resampled_rect(const ResampleAxis& xs, const ResampleAxis& ys, const ScreenRect& r)
{
    int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
    for (int s = r.x; s <= r.right(); ++s) {
        x0 = std::min(x0, xs.first_out[static_cast<size_t>(s)]);
        x1 = std::max(x1, xs.last_out[static_cast<size_t>(s)]);
    }
    for (int s = r.y; s <= r.bottom(); ++s) {
        y0 = std::min(y0, ys.first_out[static_cast<size_t>(s)]);
        y1 = std::max(y1, ys.last_out[static_cast<size_t>(s)]);
    }
    if (x1 < x0 || y1 < y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void resample_rect(BITMAP* page, BITMAP* out, const ResampleAxis& xs, const ResampleAxis& ys,
                   const ScreenRect& screen_rect)
{
    if (screen_rect.w <= 0 || screen_rect.h <= 0) return;
    if (bitmap_color_depth(page) == 32 && bitmap_color_depth(out) == 32 && plain_memory(page)
        && plain_memory(out))
        resample_32(page, out, xs, ys, screen_rect);
    else
        resample_any(page, out, xs, ys, screen_rect);
}

// At 32 bits each row is widened once and copied to the block's other rows;
// the library's stretch does every row pixel by pixel.
void enlarge_rect(BITMAP* page, BITMAP* out, const ScreenRect& r, int k)
{
    if (bitmap_color_depth(page) != 32 || bitmap_color_depth(out) != 32 || !plain_memory(page)
        || !plain_memory(out)) {
        stretch_blit(page, out, r.x, r.y, r.w, r.h, r.x * k, r.y * k, r.w * k, r.h * k);
        return;
    }
    const size_t row_bytes = sizeof(uint32_t) * static_cast<size_t>(r.w * k);
    for (int y = r.y; y <= r.bottom(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(page->line[y]) + r.x;
        auto* first = reinterpret_cast<uint32_t*>(out->line[y * k]) + r.x * k;
        uint32_t* d = first;
        for (int x = 0; x < r.w; ++x)
            for (int j = 0; j < k; ++j) *d++ = src[x];
        for (int j = 1; j < k; ++j)
            memcpy(reinterpret_cast<uint32_t*>(out->line[y * k + j]) + r.x * k, first, row_bytes);
    }
}
