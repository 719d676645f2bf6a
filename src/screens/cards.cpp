// The level's card, the game-over screen and the won message, drawn over
// the play screen as the world stands.
#include "screens/cards.h"

#include <allegro.h>

#include "platform/key_input.h"
#include "platform/lifecycle.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "screens/play_screen.h"

void show_level_card()
{
    draw_play_frame();
    draw_play_layers();
    draw_intro_card();
    flip_page();
    rest_unless_closing(INTRO_CARD_MS);
}

bool show_game_over()
{
    draw_play_layers();
    draw_game_over();
    flip_page();
    return wait_for_either_key_unless_closing(KEY_ENTER, KEY_R, GAME_OVER_MS) == KEY_R;
}

void show_won_message()
{
    draw_play_layers();
    draw_won_message();
    flip_page();
    rest_unless_closing(WON_MESSAGE_MS);
}
