// The effects and tunes of play's events, in the order the events came.
#include "screens/event_sounds.h"

#include "rules/kinds.h"
#include "screens/asset_loader.h"
#include "sound/audio.h"
#include "store/kept_settings.h"

// Goes through the events in the order they were noted, so within one tick a level's tune starts
// or stops in step with the effects around it; event types not listed make no sound.
void play_event_sounds(const TickEvents& events)
{
    for (int i = 0; i < events.count; ++i) {
        const Event& event = events.list[i];
        switch (event.type) {
        case EVENT_CAUGHT:
            // A caught head sounds the skewer effect; any other kind sounds the kill effect.
            play_effect(kinds[event.kind].type == KIND_HEAD ? snd_skewer : snd_kill);
            break;
        case EVENT_SKEWER_FILLED:
            play_effect(snd_full);
            break;
        case EVENT_KILLED:
            // Only kills with the value KILL_SHOT sound here.
            if (event.value == KILL_SHOT)
                play_effect(snd_kill);
            break;
        case EVENT_SHOT:
            restart_effect(snd_gun);  // each shot restarts the sound, never layers it
            break;
        case EVENT_BOMB:
            play_effect(snd_bomb);
            break;
        case EVENT_LEVEL_BEGUN:
            // The value picks the tune: BONUS_THEME gives the bonus tune, any other value indexes
            // the themes.
            start_music(event.value == BONUS_THEME ? music_bonus : themes[event.value]);
            break;
        case EVENT_PLAY_STOPPED:
            stop_music();
            break;
        case EVENT_SOUND_SWITCHED:
            switch_sound_and_keep();
            break;
        default:
            break;
        }
    }
}
