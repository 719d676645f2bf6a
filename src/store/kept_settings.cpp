// The kept settings between the file and the modules that own each value:
// presenting (scale, full screen) and audio (volumes, the S switch).
#include "store/kept_settings.h"

#include "platform/present.h"
#include "sound/audio.h"

namespace {
GameSettings loaded;          // as read at start-up, defaults where the file gave none
bool settings_loaded = false; // nothing is saved in a run that did not load them
}  // namespace

const GameSettings& load_kept_settings()
{
    loaded = GameSettings{};
    loaded.music_volume = MUSIC_VOLUME_START;
    loaded.effects_volume = EFFECTS_VOLUME_START;
    load_settings(settings_path(), loaded);
    settings_loaded = true;
    return loaded;
}

void restore_kept_sound()
{
    restore_sound(loaded.music_volume, loaded.effects_volume, loaded.sound_on);
}

GameSettings current_settings()
{
    GameSettings now;
    now.scale = chosen_window_scale();
    now.full_screen = showing_full_screen();
    now.music_volume = music_volume;
    now.effects_volume = effects_volume;
    now.sound_on = music_enabled || effects_enabled;
    return now;
}

void switch_sound_and_keep()
{
    toggle_sound();
    keep_settings();
}

void keep_settings()
{
    if (settings_loaded)
        save_settings(settings_path(), current_settings());
}
