#pragma once
// Reads the JSON text of a reply into a record: a plain struct with a static
// describe(RecordBuilder<T>&), the same record mechanism that scene data uses (FieldTraits.h).
//
//   struct LikeReply {
//       ReplyText status, message;
//       static void describe(RecordBuilder<LikeReply>& r) {
//           r.name("LikeReply").field("status", &LikeReply::status).field("message", &LikeReply::message);
//       }
//   };
//   JsonRead<LikeReply> reply = JsonRecord::read<LikeReply>(request->body());
//   if (!reply) log().info(reply.error);
//
// Rules for replies:
// - the text must be one JSON object (a UTF-8 byte order mark before it is allowed);
// - members are matched to fields by exact name; a member the record does not describe is ignored,
//   since a service may add members at any time (records nested inside a field are read by their own
//   strict rules, where an unknown member is an error);
// - a described member that is missing leaves the field as the record's default;
// - a member of the wrong kind (a list where a text belongs ...) is an error;
// - on any error no record is returned, never a half-read one, and nothing throws.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldTraits.h"
#include "platform/net/ReplyText.h"

namespace arbook {

// The outcome of JsonRecord::read: a record, or the reason there is none.
template <class T>
struct JsonRead {
    std::optional<T> record;  // set on success
    std::string error;        // empty on success
    explicit operator bool() const { return record.has_value(); }
};

// The reader itself; stateless.
class JsonRecord {
public:
    // Reads `text` into a T made with its default values.
    template <class T>
    static JsonRead<T> read(std::string_view text) {
        JsonRead<T> result;
        T value{};
        const auto& info = RecordInfo<T>::get();
        if (readFields(text, info.fields, &value, info.name, result.error)) result.record = std::move(value);
        return result;
    }

    // The untyped core of read(): fills the described fields of `obj` from the object in `text`.
    // Returns false with `error` set when the text is not a JSON object or a member is unfit.
    static bool readFields(std::string_view text, const std::vector<FieldInfo>& fields, void* obj,
                           const std::string& typeName, std::string& error) noexcept;
};

}  // namespace arbook
