// What one tick of play did, in the order it happened: sound, drawing and
// the game's flow act on these, so the rules never call any of them.
#pragma once

enum EventType {
    EVENT_CAUGHT,          // kind: a head or a power-up met the tip
    EVENT_SKEWER_FILLED,   // the fourth head filled the skewer
    EVENT_SCORED,          // value: points won (or lost); run: a run's length, 0 for none
    EVENT_KILLED,          // kind destroyed; value: a KillCause
    EVENT_SHOT,            // the gun fired
    EVENT_BOMB,            // a smart bomb went off
    EVENT_BURST,           // kind: a picture began to break apart at (x, y)
    EVENT_ROW_CHANGED,     // row: a quota row's index; value: its RowState now
    EVENT_EFFECT_BEGUN,    // value: the skewer's SkewerMode
    EVENT_EFFECT_ENDED,
    EVENT_LEVEL_BEGUN,     // value: the theme's number, or BONUS_THEME
    EVENT_PLAY_STOPPED,    // nothing more falls: the level's end or a bonus level's time
    EVENT_LEVEL_WON,
    EVENT_LEVEL_LOST,
    EVENT_PAUSE_ASKED,
    EVENT_SOUND_SWITCHED,  // the player asked for sound off or on
    EVENT_GAME_ENDED,      // the player ended the game
};

enum KillCause { KILL_SHOT, KILL_BOMB, KILL_TIME_UP };

constexpr int BONUS_THEME = -1;  // a bonus level's tune instead of a theme
constexpr int MAX_TICK_EVENTS = 64;

struct Event {
    EventType type;
    int kind;   // a KindIndex, or -1
    int value;
    int row;    // a quota row, or a run's length for EVENT_SCORED
    int x, y;   // where, in playfield pixels
};

struct TickEvents {
    Event list[MAX_TICK_EVENTS];
    int count = 0;
    bool overflowed = false;  // more happened than fits; never seen in play
};

// Whether the events hold one of this type.
bool has_event(const TickEvents& events, EventType type);
