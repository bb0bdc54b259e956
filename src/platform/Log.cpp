/*
 * Appends numbered lines to a queue of bounded length, echoing them to a stream if one is set, and
 * searches those still held.
 */
#include "platform/Log.h"

#include <ostream>

namespace arbook {

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({next_++, level, std::string(text)});
    while (lines_.size() > cap_) lines_.pop_front();
    if (echo_) {
        if (level != LogLevel::Info) *echo_ << levelName(level) << ": ";
        *echo_ << text << '\n';
        echo_->flush();
    }
}

// Lines dropped past the cap or removed by clear() cannot match, so false does not prove that the
// text was never written.
bool Log::contains(std::string_view text, LogLevel level, std::uint64_t from) const {
    for (const LogLine& line : lines_) {
        if (line.seq >= from && line.level == level && line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace arbook
