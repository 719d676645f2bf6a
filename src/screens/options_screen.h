// The options screen: music and effects volumes with their red bars, and the
// switch between a window and full screen. Opened from the menu.
#pragma once

void run_options_screen();
