/*
 * Cuts an absolute URL into scheme, authority and rest without copying, so the pieces are views
 * into the caller's text and live only as long as it does. Both public functions build their own
 * strings from that one split.
 */
#include "platform/net/HttpUrl.h"

namespace arbook {

namespace {
struct UrlParts {
    std::string_view scheme;     // "http://", empty without one
    std::string_view authority;  // "host:port", user name and password removed
    std::string_view rest;       // path, query and fragment
};

UrlParts splitUrl(std::string_view url) {
    UrlParts p;
    p.rest = url;
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd > url.find_first_of("/?#")) return p;
    const auto authStart = schemeEnd + 3;
    auto authEnd = url.find_first_of("/?#", authStart);
    if (authEnd == std::string_view::npos) authEnd = url.size();
    p.scheme = url.substr(0, authStart);
    p.authority = url.substr(authStart, authEnd - authStart);
    // The last "@" is the divider, so a password that itself contains "@" is removed whole.
    if (const auto at = p.authority.rfind('@'); at != std::string_view::npos)
        p.authority.remove_prefix(at + 1);
    p.rest = url.substr(authEnd);
    return p;
}
}  // namespace

std::string urlPath(std::string_view url) {
    const std::string_view rest = splitUrl(url).rest;
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    return path.empty() ? std::string("/") : std::string(path);
}

std::string urlForLog(std::string_view url) {
    const UrlParts p = splitUrl(url);
    std::string out(p.scheme);
    out += p.authority;
    out += urlPath(url);
    return out;
}

}  // namespace arbook
