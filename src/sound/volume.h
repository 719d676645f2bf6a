// The range of the game's two volumes, music and effects: the sound
// library's own, kept in the settings file as it is.
#pragma once

constexpr int VOLUME_MAX = 255;  // the sound library's loudest; volumes run 0 to this
