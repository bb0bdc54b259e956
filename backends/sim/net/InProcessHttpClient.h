#pragma once
// An HttpClient whose servers live in this process: a handler serves one origin
// ("http://127.0.0.1:8080"), and a request to an origin that no handler serves, or whose handler
// refuses the connection, fails at network level as a host that nothing listens on does. It is the
// web service of runs that can open no socket (the scenario runner of the browser build): the
// components' requests go through URL and form encoding as on the wire, and the handler sees the
// method, path, query and body a server would.
//
// A request is answered on the first pump after it was made, or when the app's work in flight is
// polled (reportTo), whichever comes first; never inside get() or postForm(). Replies longer than
// the cap fail, as they do with the real network. Failures are logged as the real client logs them.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/WorkInFlight.h"
#include "platform/net/HttpClient.h"

namespace arbook {

class App;
class Log;

// What the handler of an origin is asked.
struct InProcessRequest {
    HttpMethod method = HttpMethod::Get;
    std::string path;   // "/api/ar/like", as sent (not percent-decoded)
    std::string query;  // after '?', without it; empty when there is none
    std::string body;   // the URL-encoded form of a POST; empty for a GET
};

// What it answers.
struct InProcessReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

// A reply, or nullopt to refuse the connection (a server that is down).
using InProcessHandler = std::function<std::optional<InProcessReply>(const InProcessRequest&)>;

// Main thread only, like every HttpClient; the handlers run on it too, inside pump().
class InProcessHttpClient : public HttpClient {
public:
    explicit InProcessHttpClient(Log& log, std::size_t maxReplyBytes = std::size_t{1} << 20);
    // Requests still pending fail with "client shut down".
    ~InProcessHttpClient() override;

    // `origin` is scheme, host and port as a URL starts ("http://127.0.0.1:8080"); replaces an
    // earlier handler of the same origin. An empty handler stops serving it.
    void serve(const std::string& origin, InProcessHandler handler);

    // HttpClient.
    HttpRequestPtr get(const std::string& url) override;
    HttpRequestPtr postForm(const std::string& url, const FormFields& fields) override;
    void pump() override;

    std::size_t inFlight() const { return pending_.size(); }
    // Reports the requests in flight to `work` as "web requests", answering them on each poll.
    void reportTo(WorkInFlight& work);

private:
    struct Pending {
        HttpRequestPtr request;
        std::string body;
    };
    HttpRequestPtr start(HttpRequestPtr request, std::string body);
    void answer(Pending& p);
    void fail(HttpRequest& request, std::string error);

    Log& log_;
    std::size_t maxReplyBytes_;
    std::map<std::string, InProcessHandler> handlers_;
    std::vector<Pending> pending_;
    WorkInFlight::Source reported_;
};

// The origin of `url` ("http://h:8080" of "http://h:8080/a?b"), lower-cased scheme and host; empty
// when `url` is not an absolute http or https URL.
std::string urlOrigin(std::string_view url);

// Provides an InProcessHttpClient as the app's HttpClient, pumped in FramePhase::Events and reported
// to the app's work in flight; the setting "http.maxReplyBytes" caps a reply as with the real
// network. Returns the client.
InProcessHttpClient& installInProcessHttp(App& app);

}  // namespace arbook
