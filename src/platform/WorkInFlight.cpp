#include "platform/WorkInFlight.h"

#include <thread>
#include <vector>

namespace arbook {

WorkInFlight::Source::Source(Source&& other) noexcept : table_(std::move(other.table_)), id_(other.id_) {
    other.id_ = 0;
}

WorkInFlight::Source& WorkInFlight::Source::operator=(Source&& other) noexcept {
    if (this != &other) {
        Source dropped(std::move(*this));
        table_ = std::move(other.table_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

WorkInFlight::Source::~Source() {
    // The table may already be gone (the app ended before the backend that registered here).
    if (auto table = table_.lock(); table && id_ != 0) table->erase(id_);
}

WorkInFlight::WorkInFlight() : sources_(std::make_shared<std::map<int, std::pair<std::string, Count>>>()) {}

WorkInFlight::Source WorkInFlight::add(std::string name, Count count) {
    const int id = nextId_++;
    (*sources_)[id] = {std::move(name), std::move(count)};
    return Source(sources_, id);
}

std::size_t WorkInFlight::pending() {
    std::size_t total = 0;
    // A copy: a source's poll may register or drop sources (a reply's callback that ends a backend).
    std::vector<Count> counts;
    for (const auto& [id, source] : *sources_) counts.push_back(source.second);
    for (const auto& count : counts) total += count();
    return total;
}

bool WorkInFlight::settle(std::chrono::milliseconds timeout, std::string* still) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pending() == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // One more poll that names what is left; the work may have ended just now.
    std::string left;
    std::vector<std::pair<std::string, Count>> sources;
    for (const auto& [id, source] : *sources_) sources.push_back(source);
    for (const auto& [name, count] : sources) {
        if (const std::size_t n = count(); n > 0) left += (left.empty() ? "" : ", ") + name + ": " + std::to_string(n);
    }
    if (left.empty()) return true;
    if (still) *still = std::move(left);
    return false;
}

}  // namespace arbook
