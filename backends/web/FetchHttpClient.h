#pragma once
// The network of the browser app: an HttpClient on the browser's own transfers (emscripten's fetch,
// an XMLHttpRequest underneath). The browser runs each transfer and calls back between frames;
// pump() records the finished ones in their requests, so a request's state still changes only
// inside pump(), as with every HttpClient. Nothing waits.
//
// The browser decides what it may reach (same-origin and CORS rules, mixed content) and follows
// redirects itself. A reply with any status is a completed request; a transfer that gets no reply
// (refused, blocked, timed out) fails. Requests whose handle nobody holds still run to their end.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/WorkInFlight.h"
#include "platform/net/HttpClient.h"

namespace arbook {

class App;
class Log;

struct FetchHttpOptions {
    unsigned long timeoutMs = 30000;       // the whole transfer
    std::size_t maxReplyBytes = 1 << 20;   // a longer reply body fails the request
};

class FetchHttpClient : public HttpClient {
public:
    explicit FetchHttpClient(Log& log, FetchHttpOptions options = {});
    // Requests still in flight fail with "client shut down"; their transfers are left to end on
    // their own and then dropped.
    ~FetchHttpClient() override;

    HttpRequestPtr get(const std::string& url) override;
    HttpRequestPtr postForm(const std::string& url, const FormFields& fields) override;
    void pump() override;

    // Transfers started whose result pump() has not recorded yet.
    std::size_t inFlight() const { return transfers_.size(); }
    // Reports the transfers in flight to `work` as "web requests", for as long as this client lives.
    void reportTo(WorkInFlight& work);

    struct Transfer;

private:
    HttpRequestPtr start(HttpRequestPtr request, const std::string* body);
    void record(Transfer& t);

    Log& log_;
    FetchHttpOptions options_;
    std::vector<Transfer*> transfers_;  // owned; a transfer outlives the client until the browser ends it
    WorkInFlight::Source reported_;
};

// Provides a FetchHttpClient as the app's HttpClient, pumped in FramePhase::Events and reported to
// the app's work in flight, with the settings "http.timeoutSeconds" (30) and "http.maxReplyBytes"
// (1 MB) as on the desktop.
void installFetchHttp(App& app);

}  // namespace arbook
