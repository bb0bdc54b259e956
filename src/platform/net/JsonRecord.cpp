#include "platform/net/JsonRecord.h"

#include <exception>

#include "platform/net/ReplyReadContext.h"
#include "platform/ui/Utf8.h"

namespace arbook {

bool JsonRecord::readFields(std::string_view text, const std::vector<FieldInfo>& fields, void* obj,
                            const std::string& typeName, std::string& error) noexcept {
    try {
        Json j;
        try {
            // A reply with ill-formed UTF-8 is still the service's reply (a like it took is taken):
            // it is read with replacement characters rather than refused.
            const std::string repaired = repairUtf8(text);
            j = Json::parse(repaired.begin(), repaired.end());
        } catch (const Json::parse_error& e) {
            error = typeName + ": not valid JSON (" + e.what() + ")";
            return false;
        }
        if (!j.is_object()) {
            error = typeName + ": expected a JSON object, found " + jsonKindName(j);
            return false;
        }
        ReplyReadContext ctx(typeName);
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Members the record does not describe are the service's business, not an error.
            const FieldInfo* f = findField(fields, it.key());
            if (!f) continue;
            LocationScope at(ctx, "." + it.key());
            if (!f->load(obj, it.value(), ctx)) {
                if (ctx.errors().empty()) ctx.error("cannot be read");
                ok = false;
            }
        }
        if (!ok || !ctx.errors().empty()) {
            error = ctx.message();
            return false;
        }
        error.clear();
        return true;
    } catch (const std::exception& e) {
        error = typeName + ": cannot read the reply (" + e.what() + ")";
    } catch (...) {
        error = typeName + ": cannot read the reply";
    }
    return false;
}

}  // namespace arbook
