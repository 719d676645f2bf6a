// The pause: P, the focus lost or time away stop play here until any key.
#include "screens/pause_screen.h"

#include <allegro.h>

#include "platform/key_input.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "sound/audio.h"

// "PAUSED" stands over the frame on screen, the heads where they are. P
// must be let go before a key goes on, so that the P that paused does not
// end the pause; the key that goes on is latched by play as it resumes.
// What the held P left in the buffer goes, but a key pressed as P came up
// stays and ends the pause at once.
void run_pause()
{
    pause_music();
    BITMAP* shown = (draw_page == page_a) ? page_b : page_a;
    blit(shown, draw_page, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    textout_centre_ex(draw_page, font_secondary, "PAUSED", PLAYFIELD_CENTRE_X, PAUSE_TEXT_Y,
                      col_white, -1);
    textout_centre_ex(draw_page, font_secondary, "Any key goes on", PLAYFIELD_CENTRE_X,
                      PAUSE_HINT_Y, col_white, -1);
    flip_page();
    wait_for_key_release(KEY_P);
    bool other_key = false;
    while (keypressed())
        other_key = (readkey() >> 8) != KEY_P || other_key;
    if (!other_key)
        wait_for_keypress_unless_closing();
    clear_keybuf();
    resume_music();
}
