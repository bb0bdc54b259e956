#pragma once
// Small read-only views of an absolute http(s) URL, for matching requests by path and for log lines.

#include <string>
#include <string_view>

namespace arbook {

// The path of `url` without query or fragment: "http://h:8080/api/ar/like?x=1" gives "/api/ar/like";
// a URL with no path gives "/". A text without "scheme://" is taken as a path (with its query cut).
std::string urlPath(std::string_view url);

// `url` fit for a log line: scheme, host, port and path only. User name, password, query and fragment
// are dropped, since they can carry credentials or personal data.
std::string urlForLog(std::string_view url);

}  // namespace arbook
