/*
 * Plays back programmed replies to HTTP requests. start() records each request and queues it with
 * its path; pump() empties the queue and finishes each request with what replyFor() finds for that
 * path. Replies are looked up during the pump, so one programmed after get() but before the pump
 * still applies.
 */
#include "backends/sim/net/ScriptedHttpClient.h"

#include <memory>
#include <utility>

#include "platform/App.h"
#include "platform/net/HttpUrl.h"

namespace arbook {

ScriptedHttpClient::~ScriptedHttpClient() {
    for (auto& [request, path] : pending_) request->fail("client shut down");
}

HttpRequestPtr ScriptedHttpClient::get(const std::string& url) {
    return start(HttpMethod::Get, url, {});
}

HttpRequestPtr ScriptedHttpClient::postForm(const std::string& url, const FormFields& fields) {
    return start(HttpMethod::Post, url, fields);
}

HttpRequestPtr ScriptedHttpClient::start(HttpMethod method, const std::string& url,
                                         const FormFields& fields) {
    auto request = std::make_shared<HttpRequest>(method, url, fields);
    Record record{method, url, urlPath(url), fields};
    // The path is copied into the queue before the record is moved into the log, which would leave
    // it unspecified.
    pending_.emplace_back(request, record.path);
    log_.push_back(std::move(record));
    return request;
}

void ScriptedHttpClient::pump() {
    // Checked before the queue is taken, so held requests stay pending, even while the network is
    // down.
    if (held_) return;
    // Everything made before this pump finishes now, in the order made.
    auto due = std::exchange(pending_, {});
    for (auto& [request, path] : due) {
        // Tested before replyFor(), so a request that fails this way uses up no one-off reply.
        if (down_) {
            request->fail("network down (scripted)");
            continue;
        }
        Reply r = replyFor(path);
        if (r.failure) {
            request->fail(*r.failure);
        } else {
            request->complete(r.status, std::move(r.body), {{"Content-Type", "text/plain; charset=utf-8"}});
        }
    }
}

ScriptedHttpClient::Reply ScriptedHttpClient::replyFor(const std::string& path) {
    auto it = scripts_.find(path);
    if (it == scripts_.end()) return Reply{404, "", std::nullopt};
    PathScript& s = it->second;
    // With replyOnce(path, 500, ...) and reply(path, 200, ...), three requests get 500, 200 and
    // 200. Once the one-offs are used up and nothing is standing, the path answers 404.
    if (!s.once.empty()) {
        Reply r = std::move(s.once.front());
        s.once.pop_front();
        return r;
    }
    return s.standing ? *s.standing : Reply{404, "", std::nullopt};
}

void ScriptedHttpClient::reply(const std::string& path, int status, std::string body) {
    scripts_[path].standing = Reply{status, std::move(body), std::nullopt};
}

void ScriptedHttpClient::replyOnce(const std::string& path, int status, std::string body) {
    scripts_[path].once.push_back(Reply{status, std::move(body), std::nullopt});
}

void ScriptedHttpClient::failPath(const std::string& path, std::string error) {
    // This takes the same slot as reply(), so the later call of the two wins. The status 0 is not
    // delivered, since pump() tests the failure first.
    scripts_[path].standing = Reply{0, "", std::move(error)};
}

ScriptedHttpClient& installScriptedHttp(App& app) {
    auto client = std::make_unique<ScriptedHttpClient>();
    // Taken before the move, after which the local pointer is null.
    ScriptedHttpClient& ref = *client;
    installHttpClient(app, std::move(client));
    return ref;
}

}  // namespace arbook
