#include "platform/net/ReplyText.h"

namespace arbook {

bool FieldTraits<ReplyText>::load(const Json& j, ReplyText& out, ReadContext& ctx) {
    if (j.is_null()) return true;
    if (j.is_string()) {
        out.text = j.get<std::string>();
        return true;
    }
    if (j.is_number()) {
        // Integers print in plain decimal (200, -3, 18446744073709551615); other numbers as the
        // shortest text that reads back as the same double (2.5, 1e+300).
        out.text = j.dump();
        return true;
    }
    ctx.error("expected a text or a number, found " + jsonKindName(j));
    return false;
}

}  // namespace arbook
