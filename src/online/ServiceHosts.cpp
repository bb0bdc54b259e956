/*
 * Builds each endpoint as text from a configured host and a fixed path. The named functions read
 * their setting at every call and leave the cleaning to endpoint(), so a changed setting counts
 * from the next call on.
 */
#include "online/ServiceHosts.h"

#include "platform/Settings.h"

namespace arbook {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string ServiceHosts::endpoint(std::string_view host, std::string_view path) {
    while (!host.empty() && blank(host.front())) host.remove_prefix(1);
    while (!host.empty() && blank(host.back())) host.remove_suffix(1);
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    // Tested after the trimming, so a host made only of blanks or slashes also gives "".
    if (host.empty()) return {};
    std::string url;
    if (host.find("://") == std::string_view::npos) url = "https://";
    url += host;
    url += path;
    return url;
}

std::string ServiceHosts::likeUrl(const Settings& settings) {
    return endpoint(settings.get("services.host"), "/api/ar/like");
}

std::string ServiceHosts::registrationUrl(const Settings& settings) {
    return endpoint(settings.get("services.host"), "/api/ar/devices");
}

std::string ServiceHosts::viewCounterUrl(const Settings& settings) {
    return endpoint(settings.get("viewcounter.host"), "/merlopag/pages/con_base.php");
}

}  // namespace arbook
