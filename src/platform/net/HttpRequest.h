#pragma once
// One HTTP request as the components see it: a shared handle whose state the app's HTTP client
// updates once per frame (FramePhase::Events), on the main thread.
//
//   HttpRequestPtr r = app().service<HttpClient>().postForm(url, fields);
//   co_await waitFor(r);
//   if (r->completed()) use(r->body());
//
// A reply that arrived is "completed" whatever its status code (a 500 page is a completed reply);
// "failed" means no whole reply arrived: connection refused, name lookup or TLS failure, a reset, a
// timeout, or a reply cut short.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"

namespace arbook {

// The two request kinds the services need.
enum class HttpMethod { Get, Post };

// "GET" or "POST".
const char* methodName(HttpMethod method);

// One field of a URL-encoded form; a form keeps its fields in the caller's order.
struct FormField {
    std::string name;
    std::string value;
    friend bool operator==(const FormField&, const FormField&) = default;
};
using FormFields = std::vector<FormField>;

// One reply header, as received (names keep their case).
struct HttpHeader {
    std::string name;
    std::string value;
    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// The shared state of one request: pending until its client records a reply or a failure.
class HttpRequest {
public:
    enum class State { Pending, Completed, Failed };

    // Made by an HttpClient; `fields` are the posted form fields (empty for a GET).
    HttpRequest(HttpMethod method, std::string url, FormFields fields = {});

    // What was asked, as given.
    HttpMethod method() const { return method_; }
    const std::string& url() const { return url_; }
    const FormFields& fields() const { return fields_; }

    // Where the request stands.
    State state() const { return state_; }
    // True once the request is completed or failed; it never changes again after that.
    bool finished() const { return state_ != State::Pending; }
    bool completed() const { return state_ == State::Completed; }
    bool failed() const { return state_ == State::Failed; }

    // The reply's status code; 0 unless completed.
    int status() const { return status_; }
    // The reply body as received (UTF-8 text for the services we talk to); empty unless completed.
    const std::string& body() const { return body_; }
    // The reply headers in arrival order (of the last response, after redirects); may be empty.
    const std::vector<HttpHeader>& headers() const { return headers_; }
    // The value of the first header called `name` (any case), or nullptr.
    const std::string* header(std::string_view name) const;
    // What went wrong; empty unless failed.
    const std::string& error() const { return error_; }

    // For the client that made the request, on the main thread: records the outcome. Only the first
    // outcome counts; later calls are ignored.
    void complete(int status, std::string body, std::vector<HttpHeader> headers = {});
    void fail(std::string error);

private:
    HttpMethod method_;
    std::string url_;
    FormFields fields_;
    State state_ = State::Pending;
    int status_ = 0;
    std::string body_;
    std::vector<HttpHeader> headers_;
    std::string error_;
};

// Requests are shared by the client and whoever waits on them.
using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// A routine wait that is over on the first later frame on which `request` has finished; the same as
// co_await until([request] { return request->finished(); }). A null request counts as finished.
WaitAwaiter waitFor(HttpRequestPtr request);

}  // namespace arbook
