#pragma once
// A small HTTP/1.1 server on a background thread, for tests, the scenario runner and a development
// stand-in for the web service. It listens on a loopback address (127.0.0.1 and an ephemeral port by
// default) and refuses any other address unless the options allow it explicitly.
//
// One connection at a time by default, one request per connection (every reply says "Connection:
// close"); request bodies by Content-Length only (a chunked request is answered 501). The handler runs
// on the server thread (or, with `connectionThreads` above 1, on one of that many threads at once):
// whatever it shares with the test or app needs its own locking.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace arbook {

// One request as received. Path and query are as sent, not percent-decoded.
struct LoopbackRequest {
    std::string method;
    std::string path;   // "/api/ar/like"
    std::string query;  // after '?', without it; empty when there is none
    std::vector<HttpHeader> headers;
    std::string body;

    // The value of the first header called `name` (any case), or nullptr.
    const std::string* header(std::string_view name) const;
};

// What the handler answers.
struct LoopbackResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    // Further headers (Location ...); the server writes Content-Length and Connection itself.
    std::vector<HttpHeader> headers = {};
};

// Called on the server thread for every well-formed request.
using LoopbackHandler = std::function<LoopbackResponse(const LoopbackRequest&)>;

// Where and how the server listens.
struct LoopbackOptions {
    std::string address = "127.0.0.1";  // numeric IPv4 or IPv6 address
    std::uint16_t port = 0;             // 0: an ephemeral port
    bool allowNonLoopback = false;      // must be set to listen on anything but 127.0.0.0/8 or ::1
    std::size_t maxHeaderBytes = 64 * 1024;
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    int ioTimeoutMs = 10000;  // a client that stalls longer is dropped
    // Connections served at once. A browser opens several connections and may hold one open without
    // sending anything (a speculative connect): served one at a time, such a connection would hold
    // up every other until it timed out.
    std::size_t connectionThreads = 1;
};

class LoopbackHttpServer {
public:
    // Binds and starts serving. Returns nullptr, with the reason in `error` when given, if the address
    // is refused or cannot be bound.
    static std::unique_ptr<LoopbackHttpServer> start(LoopbackHandler handler, LoopbackOptions options = {},
                                                     std::string* error = nullptr);
    // Stops and joins the server thread.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Stops accepting, ends the connection in progress and joins the thread. Idempotent; never call
    // it from the handler.
    void stop();

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(std::string_view path = "/") const;

    // Test mode: replies announce their full Content-Length, send only the first half of the body
    // and close the connection.
    void setCutBodyShort(bool on) { cutBodyShort_ = on; }
    // Requests answered so far (malformed ones included).
    std::size_t requestsServed() const { return served_; }

private:
    LoopbackHttpServer(LoopbackHandler handler, LoopbackOptions options);
    void run();
    void work();
    void serve(int fd);
    bool readMore(int fd, std::string& buffer);
    bool sendAll(int fd, std::string_view data);
    void respond(int fd, const LoopbackRequest* request, const LoopbackResponse& response);

    LoopbackHandler handler_;
    LoopbackOptions options_;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::uint16_t port_ = 0;
    std::string host_;  // for url(): bracketed for IPv6
    std::atomic<bool> cutBodyShort_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> served_{0};
    std::thread thread_;
    // With connectionThreads above 1: accepted connections waiting for a worker, and the workers.
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<int> waiting_;
    std::vector<std::thread> workers_;
};

}  // namespace arbook
