#include "online/API_Result.h"

#include <utility>

#include "platform/net/JsonRecord.h"

namespace arbook {

void API_Result::describe(RecordBuilder<API_Result>& r) {
    r.name("API_Result").field("status", &API_Result::status).field("message", &API_Result::message);
}

std::optional<API_Result> API_Result::CreateFromJSON(std::string_view jsonString, std::string* error) {
    JsonRead<API_Result> read = JsonRecord::read<API_Result>(jsonString);
    if (!read && error) *error = std::move(read.error);
    return std::move(read.record);
}

}  // namespace arbook
