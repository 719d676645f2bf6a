// The game's colours, fonts and play's backdrops, and the text helpers
// every screen draws with.
#include "screens/look.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#ifndef DORVANEL_VERSION
#error "the build names the release's version in DORVANEL_VERSION"
#endif
const char* const VERSION_TEXT = DORVANEL_VERSION;

BITMAP* playfield_buffer = nullptr;
BITMAP* playfield_backdrop = nullptr;
BITMAP* panel_top = nullptr;
BITMAP* panel_kinds = nullptr;
int panel_kinds_y = 0;

int col_red = 0;
int col_green = 0;
int col_black = 0;
int col_white = 0;
int col_peach = 0;

FONT* font_primary = nullptr;
FONT* font_secondary = nullptr;
int font_primary_h = 0;
int font_secondary_h = 0;

// makecol packs the colour for the depth in use at the moment of the call.
int col_frame_grey() { return makecol(195, 195, 195); }

void print_text(BITMAP* target, FONT* f, int x, int y, int colour, const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the formatted text to 127 characters.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    textout_ex(target, f, text, x, y, colour, -1);
}

void textout_fitting(BITMAP* target, FONT* f, const char* text, int x, int y, int colour,
                     int max_w)
{
    char cut[128];
    // snprintf returns the length of the whole text, which may exceed the buffer. Capping it at
    // 127 gives the length actually held; for example, a 200-character text gives 127.
    int n = std::min(snprintf(cut, sizeof cut, "%s", text), static_cast<int>(sizeof cut) - 1);
    // Characters are dropped from the end until the text fits. If none fits, n reaches 0 and an
    // empty text is drawn.
    while (n > 0 && text_length(f, cut) > max_w)
        cut[--n] = '\0';
    textout_ex(target, f, cut, x, y, colour, -1);
}

void make_colours()
{
    // makecol packs each value for the current colour depth, so these are valid only once a mode
    // has set it.
    col_red = makecol(255, 0, 0);
    col_green = makecol(0, 255, 0);
    col_black = makecol(0, 0, 0);
    col_white = makecol(255, 255, 255);
    col_peach = makecol(PEACH_RED, PEACH_GREEN, PEACH_BLUE);
}
