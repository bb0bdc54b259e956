#pragma once
// The app's HTTP client: starts GETs and URL-encoded form POSTs and hands back shared request handles
// whose state changes only inside pump(), which the frame loop calls once per frame in
// FramePhase::Events. Nothing here blocks the main thread.
//
// Backends: CurlHttpClient (backends/curl, the real network) and ScriptedHttpClient (backends/sim/net,
// programmed replies for tests and headless runs). Each has an installer that provides it with
// installHttpClient below.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/HttpRequest.h"

namespace arbook {

class App;
class Settings;

// Starts requests and pumps them; one per app, reached as app.service<HttpClient>().
class HttpClient {
public:
    HttpClient() = default;
    virtual ~HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts an HTTP GET of `url`. The returned request is pending (or already failed when it could
    // not be started at all).
    virtual HttpRequestPtr get(const std::string& url) = 0;
    // Starts an HTTP POST of `fields`, URL-encoded in their order (application/x-www-form-urlencoded,
    // values as UTF-8), to `url`.
    virtual HttpRequestPtr postForm(const std::string& url, const FormFields& fields) = 0;
    // Advances the transfers without waiting and records finished ones in their requests. Main
    // thread only; once per frame.
    virtual void pump() = 0;

    // Expires when this client is destroyed; lets a frame hook outlive a replaced client safely.
    std::weak_ptr<void> lifetime() const { return alive_; }

private:
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

// Provides `client` as the app's HttpClient (replacing any earlier one) and pumps it once per frame
// in FramePhase::Events for as long as it lives. Returns the client.
HttpClient& installHttpClient(App& app, std::unique_ptr<HttpClient> client);

// The most bytes a reply's body may have, from the setting "http.maxReplyBytes" (default 1 MB); a
// value that is not a number of at least 1 kB gives the default, and it is at most 1 GB.
std::size_t maxReplyBytesSetting(const Settings& settings);

}  // namespace arbook
