// The pause: P, the focus lost or time away stop play here until any key.
#include "screens/pause_screen.h"

#include <allegro.h>

#include "platform/key_input.h"
#include "platform/screen.h"
#include "sound/audio.h"

// "PAUSED" stands over the frame on screen, the heads where they are. P
// must be let go before a key goes on, so that the P that paused does not
// end the pause; the key that goes on is latched by play as it resumes.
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
    clear_keybuf();
    wait_for_keypress_unless_closing();
    clear_keybuf();
    resume_music();
}
