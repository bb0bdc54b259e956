/*
 * Turns SIGINT and SIGTERM into one process-wide flag that the waiting thread polls every 100 ms,
 * so the handler itself does nothing but store to an atomic.
 */
#include "service/StopSignals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace arbook {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void onStopSignal(int) { stopRequested = true; }

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so a signal arriving between these lines is kept.
    stopRequested = false;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

StopSignals::~StopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void StopSignals::wait() const {
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace arbook
