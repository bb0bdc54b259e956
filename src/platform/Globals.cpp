/*
 * Collects reset callbacks in a function-local static, built on first use, and runs them in the
 * order they were registered.
 */
#include "platform/Globals.h"

#include <vector>

namespace arbook {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void Globals::onReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void Globals::resetAll() {
    for (auto& reset : resets()) reset();
}

}  // namespace arbook
