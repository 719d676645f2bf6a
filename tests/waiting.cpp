// Waiting with a deadline, for the in-process and the in-window tests.
#include "waiting.h"

#include <chrono>
#include <thread>

bool wait_until(const std::function<bool()>& holds, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (holds()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
