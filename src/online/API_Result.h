#pragma once
// The JSON reply of the like and registration endpoints: {"status": ..., "message": ...}. Other
// members are ignored; a missing member leaves its field empty; a number in "status" reads as its
// decimal text (200 reads as "200").

#include <optional>
#include <string>
#include <string_view>

#include "platform/FieldTraits.h"
#include "platform/net/ReplyText.h"

namespace arbook {

struct API_Result {
    ReplyText status;   // "success" (like taken) or "200" (registration taken); anything else refuses
    ReplyText message;  // a human-readable reply

    // The reply in `jsonString`, or nothing (with the reason in `error` when given) when the text is
    // not a JSON object or a member has the wrong kind.
    static std::optional<API_Result> CreateFromJSON(std::string_view jsonString, std::string* error = nullptr);

    // The record's description for the JSON reader.
    static void describe(RecordBuilder<API_Result>& r);
};

}  // namespace arbook
