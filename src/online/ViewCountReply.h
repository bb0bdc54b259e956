#pragma once
// The plain-text reply of the view-counter endpoint: parts split at every "|". A reply whose first
// part, trimmed of white space, is "1" and that has a second part is a success carrying the count as
// text ("1|12"); anything else, a lone "1" included, is an error whose code is the first part.

#include <string>
#include <string_view>
#include <vector>

namespace arbook {

class ViewCountReply {
public:
    // Splits `body`; an empty piece between two bars is a part, and the empty body is one empty part.
    explicit ViewCountReply(std::string_view body);

    // Every part, in order.
    const std::vector<std::string>& parts() const { return parts_; }
    // True for "1" (trimmed) followed by a second part.
    bool success() const;
    // The second part as received (not trimmed, not parsed); "" when there is none.
    const std::string& count() const;
    // The first part as received (untrimmed), the error code of a failed reply.
    const std::string& firstPart() const { return parts_.front(); }

private:
    std::vector<std::string> parts_;
};

}  // namespace arbook
