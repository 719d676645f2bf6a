// What the player asks of one tick of play, whoever asked it: the keyboard
// today, a recorded game in the tests. Held keys become commands here,
// with the one-shot keys latched so that holding one acts once.
#pragma once

// The keys of play as held during one tick.
struct PlayKeys {
    bool esc, p, s, right, left, space;
};

// One tick's commands: moves and the gun act while held; pausing, the sound
// switch and ending the game act once per press.
struct PlayCommands {
    bool left, right, fire, pause, switch_sound, end_game;
};

// The one-shot keys held at the last tick: a key acts when it goes down.
struct KeyLatches {
    bool esc, p, s;
};

// Latches every one-shot key held now, as play starts or resumes: a key
// still down from the card or the pause does not act again.
KeyLatches latch_held(const PlayKeys& keys);
PlayCommands commands_from_keys(const PlayKeys& keys, KeyLatches& latches);
