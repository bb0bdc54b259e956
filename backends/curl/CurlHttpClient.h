#pragma once
// The real network: an HttpClient on libcurl's multi interface. pump() runs one non-blocking
// curl_multi_perform and collects finished transfers; nothing here waits on a socket, and name
// lookups run on libcurl's resolver threads, so the frame loop is never held up.
//
// Transfers are restricted to http and https (redirects included), TLS peers and host names are
// verified, and every transfer has a connect and a total time limit. A transfer whose request handle
// nobody holds any more still runs to its end: the server may act on a post even if no one reads the
// reply.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/WorkInFlight.h"
#include "platform/net/HttpClient.h"

namespace arbook {

class App;
class Log;

// Limits of every transfer.
struct CurlHttpOptions {
    long connectTimeoutMs = 10000;  // from start to a connected (and TLS-ready) socket
    long timeoutMs = 30000;         // the whole transfer
    long maxRedirects = 5;          // redirects followed (http and https only); 0 follows none
    std::size_t maxReplyBytes = 1 << 20;  // a reply body longer than this ends the transfer as a failure
};

// Main thread only, like every HttpClient.
class CurlHttpClient : public HttpClient {
public:
    // `log` gets a warning when name lookups would block, and one line per failed transfer (URL
    // without query or credentials, and libcurl's reason).
    explicit CurlHttpClient(Log& log, CurlHttpOptions options = {});
    // Abandons transfers still running; their requests fail with "client shut down".
    ~CurlHttpClient() override;

    // HttpClient.
    HttpRequestPtr get(const std::string& url) override;
    HttpRequestPtr postForm(const std::string& url, const FormFields& fields) override;
    void pump() override;

    // Transfers started and not yet finished.
    std::size_t inFlight() const { return transfers_.size(); }
    // Reports the transfers in flight to `work` as "web requests", pumping them on each poll, for as
    // long as this client lives.
    void reportTo(WorkInFlight& work);
    // Whether this libcurl resolves names without blocking (CURL_VERSION_ASYNCHDNS).
    static bool asyncNameLookups();

private:
    struct Transfer;
    HttpRequestPtr start(HttpRequestPtr request, const std::string* body);
    void finish(Transfer& t, int result);

    Log& log_;
    CurlHttpOptions options_;
    void* multi_ = nullptr;                                           // CURLM*, kept out of this header
    std::unordered_map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL*
    WorkInFlight::Source reported_;
};

// Provides a CurlHttpClient as the app's HttpClient, pumped in FramePhase::Events and reported to the
// app's work in flight. The setting
// "http.maxReplyBytes" (default 1 MB) caps a reply's body. The settings
// "http.connectTimeoutSeconds" (10) and "http.timeoutSeconds" (30) set its limits.
void installCurlHttp(App& app);

}  // namespace arbook
