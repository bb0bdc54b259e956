/*
 * Gathers errors while field readers run, prefixing each with the record type and the current
 * location, so a bad `status` in LikeReply starts "LikeReply.status: ". A node reference yields
 * null as well as an error.
 */
#include "platform/net/ReplyReadContext.h"

namespace arbook {

void ReplyReadContext::error(const std::string& what) {
    errors_.push_back(what_ + location + ": " + what);
}

Node* ReplyReadContext::resolveNode(const std::string& ref) {
    error("a reply cannot refer to a scene node (\"" + ref + "\")");
    return nullptr;
}

bool ReplyReadContext::assetExists(const std::string&) {
    return false;
}

std::string ReplyReadContext::message() const {
    std::string out;
    for (const auto& e : errors_) out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace arbook
