// The rules' world with pictures of the game's sizes as plain memory
// bitmaps, for the tests that draw play or sound its events.
#pragma once

#include "rules_fixture.h"

// Makes the pictures once (and the rules' fixture).
void prepare_play_pictures();

class PicturedPlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepare_play_pictures(); }
    void SetUp() override { reset_play(0); }
};
