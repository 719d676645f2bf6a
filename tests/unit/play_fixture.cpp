// Pictures for the play fixture: coloured boxes of the fixture's sizes.
#include "play_fixture.h"

#include <allegro.h>

#include <initializer_list>

#include "platform/screen.h"
#include "screens/look.h"
#include "screens/asset_loader.h"
#include "sound/audio.h"
#include "test_support.h"

namespace {

BITMAP* coloured(int w, int h, int r, int g, int b)
{
    BITMAP* bmp = create_bitmap(w, h);
    clear_to_color(bmp, makecol(r, g, b));
    return bmp;
}

}  // namespace

void prepare_play_pictures()
{
    static bool done = false;
    if (done) return;
    prepare_play_assets();
    init_library_without_display();
    make_colours();
    for (int i = 0; i < KIND_COUNT; ++i) {
        KindPictures& k = kind_pictures[i];
        k.image = coloured(kinds[i].w, kinds[i].h, 10 * i, 100, 50);
        if (i < HEAD_COUNT) k.image_alt = coloured(kinds[i].w, kinds[i].h, 10 * i, 50, 100);
    }
    // Distinct samples, so that a test can tell which effect was asked for.
    for (SAMPLE** sample : {&snd_bomb, &snd_gun, &snd_kill, &snd_full, &snd_skewer})
        *sample = create_sample(16, 0, 22050, 16);
    img_skewer = coloured(SKEWER_W, SKEWER_H, 200, 200, 200);
    img_gun = coloured(GUN_W, GUN_H, 90, 90, 90);
    done = true;
}
