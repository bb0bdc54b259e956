/*
 * Cuts the body at each bar once, in the constructor, and keeps the pieces as strings of its own,
 * so the reply can outlive the body it was read from.
 */
#include "online/ViewCountReply.h"

namespace arbook {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// count() returns a reference, so its empty answer must outlive the call.
const std::string kNone;

}  // namespace

ViewCountReply::ViewCountReply(std::string_view body) {
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = body.find('|', start);
        // Added before the loop can end, so parts_ is never empty and firstPart() can rely on
        // front().
        parts_.emplace_back(body.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
}

bool ViewCountReply::success() const { return parts_.size() >= 2 && trimmed(parts_.front()) == "1"; }

const std::string& ViewCountReply::count() const { return parts_.size() >= 2 ? parts_[1] : kNone; }

}  // namespace arbook
