/*
 * Answers HTTP requests by calling functions in the same process. get() and postForm() only queue
 * a request with its encoded body; pump() takes the whole queue and answer() finds the handler by
 * origin, splits the URL and completes or fails the request. Registration and lookup both go
 * through urlOrigin(), so they agree whatever the letter case.
 */
#include "backends/sim/net/InProcessHttpClient.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpUrl.h"

namespace arbook {

std::string urlOrigin(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string scheme(url.substr(0, schemeEnd));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return {};
    const auto hostStart = schemeEnd + 3;
    const auto hostEnd = url.find_first_of("/?#", hostStart);
    std::string host(url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - hostStart));
    if (host.empty()) return {};
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme + "://" + host;
}

InProcessHttpClient::InProcessHttpClient(Log& log, std::size_t maxReplyBytes) : log_(log), maxReplyBytes_(maxReplyBytes) {}

InProcessHttpClient::~InProcessHttpClient() {
    // These fail on the request directly, not through fail(), so a shutdown logs no warnings.
    for (Pending& p : pending_) p.request->fail("client shut down");
}

void InProcessHttpClient::serve(const std::string& origin, InProcessHandler handler) {
    // Text that is no http or https URL gives an empty key; answer() fails an empty origin before
    // its lookup, so a handler stored there is not called.
    const std::string key = urlOrigin(origin);
    if (!handler) {
        handlers_.erase(key);
        return;
    }
    handlers_[key] = std::move(handler);
}

HttpRequestPtr InProcessHttpClient::get(const std::string& url) {
    return start(std::make_shared<HttpRequest>(HttpMethod::Get, url), {});
}

HttpRequestPtr InProcessHttpClient::postForm(const std::string& url, const FormFields& fields) {
    return start(std::make_shared<HttpRequest>(HttpMethod::Post, url, fields), formEncode(fields));
}

HttpRequestPtr InProcessHttpClient::start(HttpRequestPtr request, std::string body) {
    // The queue and the caller share the request, which is how the caller sees the result of a
    // later pump.
    pending_.push_back({request, std::move(body)});
    return request;
}

void InProcessHttpClient::pump() {
    // Everything made before this pump is answered now, in the order made; a handler or a reply's
    // reader that makes a request leaves it for the next pump.
    auto due = std::exchange(pending_, {});
    for (Pending& p : due) answer(p);
}

void InProcessHttpClient::answer(Pending& p) {
    HttpRequest& r = *p.request;
    const std::string origin = urlOrigin(r.url());
    if (origin.empty()) return fail(r, "not an http or https URL");
    auto it = handlers_.find(origin);
    if (it == handlers_.end()) return fail(r, "cannot connect to " + origin + ": nothing in this process serves it");
    InProcessRequest request;
    request.method = r.method();
    const std::string& url = r.url();
    // Lower-casing changes no lengths, so the origin's size is also the index in the original URL
    // where the host and port end.
    const auto pathStart = url.find_first_of("/?#", origin.size());
    const std::string rest = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    const auto fragment = rest.find('#');
    // The fragment is cut before the query is looked for, so a '?' inside it starts no query:
    // "/a?b=1#c?d" gives path "/a" and query "b=1".
    const std::string target = rest.substr(0, fragment);
    const auto q = target.find('?');
    request.path = target.substr(0, q);
    if (request.path.empty()) request.path = "/";
    if (q != std::string::npos) request.query = target.substr(q + 1);
    request.body = std::move(p.body);
    // The handler may serve or stop serving origins: it works on a copy of itself.
    const InProcessHandler handler = it->second;
    const std::optional<InProcessReply> reply = handler(request);
    if (!reply) return fail(r, "cannot connect to " + origin + ": the connection was refused");
    // A body of exactly the cap still passes.
    if (reply->body.size() > maxReplyBytes_)
        return fail(r, "the reply is longer than " + std::to_string(maxReplyBytes_) + " bytes");
    r.complete(reply->status, reply->body,
               {{"Content-Type", reply->contentType}, {"Content-Length", std::to_string(reply->body.size())}});
}

void InProcessHttpClient::fail(HttpRequest& request, std::string error) {
    // The message is logged first because the next statement moves it away.
    log_.warning(std::string("http: ") + methodName(request.method()) + " " + urlForLog(request.url()) +
                 " failed: " + error);
    request.fail(std::move(error));
}

void InProcessHttpClient::reportTo(WorkInFlight& work) {
    reported_ = work.add("web requests", [this] {
        pump();
        // Counted after the pump, so what remains are requests made while it was answering; the
        // next poll answers those.
        return inFlight();
    });
}

InProcessHttpClient& installInProcessHttp(App& app) {
    auto client = std::make_unique<InProcessHttpClient>(app.log(), maxReplyBytesSetting(app.settings()));
    // The callback registered here keeps a raw pointer to the client; moving the unique_ptr below
    // leaves the object at the same address.
    client->reportTo(app.workInFlight());
    return static_cast<InProcessHttpClient&>(installHttpClient(app, std::move(client)));
}

}  // namespace arbook
