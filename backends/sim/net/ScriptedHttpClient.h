#pragma once
// An HttpClient with programmed replies, for tests and headless runs. Nothing leaves the process.
//
// - Replies are programmed per URL path ("/api/ar/like"): a standing reply, and one-off replies that
//   are used first, in the order given. A path with nothing programmed answers 404 with an empty body.
// - A request finishes on the next pump after it was made (one frame later), never inside get() or
//   postForm(); while held (setHeld) requests stay pending.
// - While down (setDown), every request that finishes fails at network level instead.
// - Every request is recorded, in the order made: method, URL, path and the ordered form fields.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace arbook {

class App;

// Main thread only; deterministic.
class ScriptedHttpClient : public HttpClient {
public:
    // What a path answers: a reply (status and body), or a network-level failure when `failure` is set.
    struct Reply {
        int status = 200;
        std::string body;
        std::optional<std::string> failure;
    };
    // One request as it was made.
    struct Record {
        HttpMethod method = HttpMethod::Get;
        std::string url;
        std::string path;
        FormFields fields;
    };

    // Starts with nothing programmed, up and not held.
    ScriptedHttpClient() = default;
    // Requests still pending fail with "client shut down", so no one waits on them for ever.
    ~ScriptedHttpClient() override;

    // HttpClient; requests never finish inside get() or postForm().
    HttpRequestPtr get(const std::string& url) override;
    HttpRequestPtr postForm(const std::string& url, const FormFields& fields) override;
    void pump() override;

    // Every later request to `path` is answered with status and body (replacing the standing reply).
    void reply(const std::string& path, int status, std::string body);
    // The next request to `path` is answered with status and body, before the standing reply.
    void replyOnce(const std::string& path, int status, std::string body);
    // Every later request to `path` fails at network level with `error`.
    void failPath(const std::string& path, std::string error = "connection refused (scripted)");

    // Down: every request that finishes from now on fails at network level.
    void setDown(bool down) { down_ = down; }
    bool down() const { return down_; }
    // Held: pumps leave every request pending; releasing lets them finish on the next pump.
    void setHeld(bool held) { held_ = held; }

    // Every request made, oldest first.
    const std::vector<Record>& requests() const { return log_; }
    void clearRequests() { log_.clear(); }
    // Requests made and not yet finished.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    HttpRequestPtr start(HttpMethod method, const std::string& url, const FormFields& fields);
    Reply replyFor(const std::string& path);

    struct PathScript {
        std::optional<Reply> standing;
        std::deque<Reply> once;
    };
    std::map<std::string, PathScript, std::less<>> scripts_;
    std::vector<Record> log_;
    std::vector<std::pair<HttpRequestPtr, std::string>> pending_;  // request, path
    bool down_ = false;
    bool held_ = false;
};

// Provides a ScriptedHttpClient as the app's HttpClient, pumped in FramePhase::Events; returns it.
ScriptedHttpClient& installScriptedHttp(App& app);

}  // namespace arbook
