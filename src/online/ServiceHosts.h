#pragma once
// Where the web service's endpoints are: a host from the book's settings ("services.host" for likes
// and registrations, "viewcounter.host" for the view counter), scheme included, followed by the
// endpoint's path. A host written without a scheme is taken as https. With no host configured the
// endpoint is the empty text, and a request to it fails at network level.

#include <string>
#include <string_view>

namespace arbook {

class Settings;

class ServiceHosts {
public:
    // The like endpoint: services host + "/api/ar/like"; "" without a host.
    static std::string likeUrl(const Settings& settings);
    // The registration endpoint: services host + "/api/ar/devices"; "" without a host.
    static std::string registrationUrl(const Settings& settings);
    // The view-counter endpoint: view-counter host + "/merlopag/pages/con_base.php"; "" without a host.
    static std::string viewCounterUrl(const Settings& settings);

    // `host` (trimmed, one trailing "/" dropped, "https://" put in front when it names no scheme)
    // followed by `path`; "" when `host` is blank.
    static std::string endpoint(std::string_view host, std::string_view path);
};

}  // namespace arbook
