#pragma once
// The platform log: plain text lines at information, warning or error level. Every line is kept
// (up to a cap) with a sequence number so that tests and the scenario runner can look at what was
// written since a point; lines can also be echoed to a stream as they are written.

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>

namespace arbook {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    std::uint64_t seq;  // 0 for the first line ever written to this log
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Echo every new line to `out` (nullptr stops echoing). Info lines are written as they are,
    // others with a "warning: " or "error: " prefix.
    void echoTo(std::ostream* out) { echo_ = out; }

    // Lines still held, oldest first. The oldest are dropped once more than `cap` are held.
    const std::deque<LogLine>& lines() const { return lines_; }
    std::uint64_t nextSeq() const { return next_; }
    void setCap(std::size_t cap) { cap_ = cap; }
    void clear() { lines_.clear(); }

    // True if a line containing `text` was written at `level` since sequence `from`.
    bool contains(std::string_view text, LogLevel level, std::uint64_t from = 0) const;

private:
    std::deque<LogLine> lines_;
    std::uint64_t next_ = 0;
    std::size_t cap_ = 100000;
    std::ostream* echo_ = nullptr;
};

std::string_view levelName(LogLevel level);

}  // namespace arbook
