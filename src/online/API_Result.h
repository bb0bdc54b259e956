#pragma once
// The JSON reply of the like and registration endpoints: {"status": ..., "message": ...}. Other
// members are ignored; a missing member leaves its field empty; a number in "status" reads as its
// decimal text (200 reads as "200").

#include <optional>
#include <string>
#include <string_view>

#include "platform/FieldTraits.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ReplyText.h"

namespace arbook {

class Component;

struct API_Result {
    ReplyText status;   // "success" (like taken) or "200" (registration taken); anything else refuses
    ReplyText message;  // a human-readable reply

    // The reply in `jsonString`, or nothing (with the reason in `error` when given) when the text is
    // not a JSON object or a member has the wrong kind.
    static std::optional<API_Result> CreateFromJSON(std::string_view jsonString, std::string* error = nullptr);

    // The reply of a finished like or registration request, as the reply routines of `owner` read it:
    // nothing for a network-level failure (silently) or a body that is not a reply record (with a
    // warning); otherwise the body, "Status ==> " and "Message ==> " are logged and the record returned.
    static std::optional<API_Result> readReply(const HttpRequestPtr& request, const Component& owner);

    // The record's description for the JSON reader.
    static void describe(RecordBuilder<API_Result>& r);
};

}  // namespace arbook
