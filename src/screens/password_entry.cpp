// The password prompt, drawn over the menu's item area.
#include "screens/password_entry.h"

#include <allegro.h>

#include <cctype>
#include <strings.h>

#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "platform/key_input.h"
#include "rules/level_table.h"

namespace {

// The pause after a correct password before its level is returned, and how long "Incorrect
// Password!" stays up.
constexpr int MATCH_PAUSE_MS = 300;
constexpr int WRONG_MESSAGE_MS = 2000;

// The area is restored from the background first, so a character removed by editing leaves no
// trace before the label, the text and the cursor are drawn again and the page is flipped.
void draw_prompt(const char* text)
{
    blit(img_background, draw_page, PASSWORD_AREA.x, PASSWORD_AREA.y, PASSWORD_AREA.x,
         PASSWORD_AREA.y, PASSWORD_AREA.w, PASSWORD_AREA.h);
    textout_ex(draw_page, font_primary, "Password:", PASSWORD_LABEL_X, PASSWORD_LABEL_Y, col_peach, -1);
    textout_ex(draw_page, font_secondary, text, PASSWORD_TEXT_X, PASSWORD_TEXT_Y, col_white, -1);
    int w = text_length(font_secondary, text);
    // The block cursor starts where the text ends, TEXT_CURSOR_W pixels wide and inset 2 px at the
    // top and bottom of the line; with empty text, w is 0 and it spans PASSWORD_TEXT_X to
    // PASSWORD_TEXT_X + 5.
    rectfill(draw_page, PASSWORD_TEXT_X + w, PASSWORD_TEXT_Y + 2, PASSWORD_TEXT_X + TEXT_CURSOR_W - 1 + w,
             PASSWORD_TEXT_Y - 2 + font_secondary_h, col_white);
    flip_page();
}

}  // namespace

void add_password_char(char* text, int& length, int c)
{
    // Checking the limit first keeps one byte free for the terminator in a buffer of
    // PASSWORD_MAX_CHARS + 1.
    if (length >= PASSWORD_MAX_CHARS)
        return;
    if (c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    // Anything but a letter or digit is dropped silently; for example, 'q' at length 3 puts 'Q' at
    // text[3] and '\0' at text[4], and length becomes 4.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        text[length++] = static_cast<char>(c);
        text[length] = '\0';
    }
}

int find_password_level(const char* text)
{
    // Levels without a password are skipped, and the first match wins, so a password shared by two
    // levels yields the lower index.
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (levels[n].password && strcasecmp(text, levels[n].password) == 0)
            return n;
    }
    return -1;
}

int enter_password()
{
    // Waiting for Enter's release and clearing the key buffer keeps an Enter still held from the
    // menu from submitting an empty password at once.
    wait_for_enter_release();
    char text[PASSWORD_MAX_CHARS + 1] = "";
    int length = 0;
    clear_keybuf();
    for (;;) {
        draw_prompt(text);
        int scancode = edit_line_key(text, length, add_password_char);
        // A negative scancode from the line editor ends the prompt like Esc.
        if (scancode < 0 || scancode == KEY_ESC)
            return -1;
        if (scancode == KEY_ENTER)
            break;
    }
    int level = find_password_level(text);
    if (level >= 0) {
        // A window closing during the pause turns a match into -1.
        rest_unless_closing(MATCH_PAUSE_MS);
        return close_requested ? -1 : level;
    }
    // On no match the area is restored and the message replaces the prompt; the result is then -1,
    // the same as Esc.
    blit(img_background, draw_page, PASSWORD_AREA.x, PASSWORD_AREA.y, PASSWORD_AREA.x,
         PASSWORD_AREA.y, PASSWORD_AREA.w, PASSWORD_AREA.h);
    textout_ex(draw_page, font_primary, "Incorrect Password!", PASSWORD_WRONG_X, PASSWORD_LABEL_Y, col_peach, -1);
    flip_page();
    rest_unless_closing(WRONG_MESSAGE_MS);
    return -1;
}
