/*
 * Keeps the outcome of one request, which leaves the pending state once, and lets routines wait
 * for that by polling the shared handle.
 */
#include "platform/net/HttpRequest.h"

#include <utility>

namespace arbook {

const char* methodName(HttpMethod method) {
    return method == HttpMethod::Post ? "POST" : "GET";
}

HttpRequest::HttpRequest(HttpMethod method, std::string url, FormFields fields)
    : method_(method), url_(std::move(url)), fields_(std::move(fields)) {}

namespace {
// Folds only the ASCII letters, so the result does not depend on the locale.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace

const std::string* HttpRequest::header(std::string_view name) const {
    for (const auto& h : headers_) {
        if (sameIgnoringCase(h.name, name)) return &h.value;
    }
    return nullptr;
}

void HttpRequest::complete(int status, std::string body, std::vector<HttpHeader> headers) {
    if (finished()) return;
    state_ = State::Completed;
    status_ = status;
    body_ = std::move(body);
    headers_ = std::move(headers);
}

void HttpRequest::fail(std::string error) {
    if (finished()) return;
    state_ = State::Failed;
    // An empty message is replaced, so a failed request has some text in error().
    error_ = error.empty() ? "request failed" : std::move(error);
}

WaitAwaiter waitFor(HttpRequestPtr request) {
    // The closure holds its own share of the request, keeping it alive during the wait even if the
    // caller drops its handle. The null test must come first, as finished() needs an object.
    return until([r = std::move(request)] { return !r || r->finished(); });
}

}  // namespace arbook
