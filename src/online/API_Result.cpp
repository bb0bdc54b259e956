/*
 * Turns the JSON reply of a finished request into a record, logging it on the way. It does not
 * judge the status: a refusal comes back as a record too, and the caller must compare the text.
 */
#include "online/API_Result.h"

#include <utility>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/net/JsonRecord.h"

namespace arbook {

void API_Result::describe(RecordBuilder<API_Result>& r) {
    r.name("API_Result").field("status", &API_Result::status).field("message", &API_Result::message);
}

std::optional<API_Result> API_Result::CreateFromJSON(std::string_view jsonString, std::string* error) {
    JsonRead<API_Result> read = JsonRecord::read<API_Result>(jsonString);
    // `error` may be null and is written only on failure; on success the caller's string stays as
    // it was.
    if (!read && error) *error = std::move(read.error);
    return std::move(read.record);
}

std::optional<API_Result> API_Result::readReply(const HttpRequestPtr& request, const Component& owner) {
    if (!request || !request->completed()) return std::nullopt;
    // Logged before parsing, so that a body that fails to parse can still be seen in the log.
    owner.log().info(request->body());
    std::string error;
    std::optional<API_Result> result = CreateFromJSON(request->body(), &error);
    if (!result) {
        owner.log().warning(owner.typeName() + " on " + owner.node().path() + ": the reply is not a JSON record (" +
                            error + ")");
        return std::nullopt;
    }
    owner.log().info("Status ==> " + result->status.str());
    owner.log().info("Message ==> " + result->message.str());
    return result;
}

}  // namespace arbook
