// The pause of play: "PAUSED" over the frame on screen, the tune held,
// until any key. The flow runs it when play asks for it.
#pragma once

void run_pause();
