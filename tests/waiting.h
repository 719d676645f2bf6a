// Waiting in tests for what a test waits for (a file, a thread's work, a
// window's pixels) with a deadline, never for a fixed time.
#pragma once

#include <functional>

// Generous deadlines: a loaded machine may be slow, a broken game fails late.
constexpr int WAIT_MS = 15000;

// Polls the condition every 10 ms until it holds (true) or the time is up.
bool wait_until(const std::function<bool()>& holds, int timeout_ms = WAIT_MS);
