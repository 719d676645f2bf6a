// Held keys into one tick's commands.
#include "rules/commands.h"

KeyLatches latch_held(const PlayKeys& keys)
{
    return {keys.esc, keys.p, keys.s};
}

PlayCommands commands_from_keys(const PlayKeys& keys, KeyLatches& latches)
{
    PlayCommands commands{};
    commands.left = keys.left;
    commands.right = keys.right;
    commands.fire = keys.space;
    // A one-shot command fires only on the tick its key goes down, because the latch holds last
    // tick's key; holding Esc ends the game once.
    commands.end_game = keys.esc && !latches.esc;
    commands.pause = keys.p && !latches.p;
    commands.switch_sound = keys.s && !latches.s;
    // The latches are replaced only after every command has been read from the old ones.
    latches = latch_held(keys);
    return commands;
}
