// The options screen: music and effects volumes with their red bars, and the
// switch between a window and full screen. Opened from the menu.
#pragma once

constexpr int VOLUME_STEP = 5;
constexpr int VOLUME_MAX = 255;

void run_options_screen();
// The volume steps of Left and Right; each sets the library's volume and,
// at 0, switches that sound off (and back on when raised from 0).
void music_down();
void music_up();
void effects_down();
void effects_up();
