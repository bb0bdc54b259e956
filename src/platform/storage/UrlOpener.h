#pragma once
// Opening a web page in the device's browser (the scene flow's "open a web page" control).
//
// Only http and https URLs are opened; every other scheme ("file:", "javascript:", "ftp:", custom
// app schemes) and a text without a scheme is refused with a log line naming the scheme, since the
// URL comes from scene data and must not open local files or run other handlers.

#include <string>
#include <string_view>

namespace arbook {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands `url` to the browser without waiting for it. False, after a log line, when the URL is
    // refused or the browser could not be started.
    virtual bool open(std::string_view url) = 0;
};

// The scheme of `url` in lower case ("https"), or empty when the text has no valid scheme.
std::string urlScheme(std::string_view url);

// Empty if `url` may be opened in a browser: an http or https scheme followed by "//" and a host, and
// no control characters. Otherwise the reason, naming the scheme (for the log line).
std::string browserUrlRefusal(std::string_view url);

}  // namespace arbook
