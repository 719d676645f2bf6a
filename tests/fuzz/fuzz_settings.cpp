// Fuzzes the reading of "settings.ini": whatever the file holds, each
// setting is in its range, and what is written back reads back the same.
#include <cstdint>
#include <cstdlib>

#include "store/settings.h"
#include "platform/present.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSettings read{7, true, -3, 999, false};  // out of range: kept only where no line gave a value
    const GameSettings before = read;
    int bad_line = parse_settings(reinterpret_cast<const char*>(data), size, read);
    if (bad_line < 0 && !(read == before)) abort();
    if (read.scale != before.scale && read.scale != FILL_SCALE
        && (read.scale < NO_SCALE_CHOSEN || read.scale > MAX_SCALE))
        abort();
    if (read.music_volume != before.music_volume && (read.music_volume < 0 || read.music_volume > VOLUME_MAX))
        abort();
    if (read.effects_volume != before.effects_volume
        && (read.effects_volume < 0 || read.effects_volume > VOLUME_MAX))
        abort();
    GameSettings in_range = read;
    if (in_range.scale == before.scale) in_range.scale = 0;
    if (in_range.music_volume == before.music_volume) in_range.music_volume = 0;
    if (in_range.effects_volume == before.effects_volume) in_range.effects_volume = VOLUME_MAX;
    char text[512];
    int length = format_settings(in_range, text, sizeof text);
    GameSettings again;
    if (parse_settings(text, static_cast<size_t>(length), again) != 0 || !(again == in_range)) abort();
    return 0;
}
