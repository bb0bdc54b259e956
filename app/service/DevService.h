#pragma once
// `arbook service`: a development stand-in for the web service, so that the app runs end to end on
// one machine and tests have a real peer. It answers the like, registration and view-counter
// endpoints in the formats the app speaks and keeps registrations, likes and counts in one SQLite
// file. It is not the production service: no accounts, no rate limits, no TLS.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "backends/loopback/LoopbackHttpServer.h"

struct sqlite3;

namespace arbook {

// How `arbook service` runs.
struct DevServiceOptions {
    std::string address = "127.0.0.1";  // refused unless loopback, or allowRemote is set
    std::uint16_t port = 8080;           // 0: an ephemeral port
    bool allowRemote = false;            // listen on a non-loopback address
    std::filesystem::path database = "arbook-service.sqlite";  // created when missing
};

// The endpoints over one database; handle() may be called from any thread.
class DevService {
public:
    // Opens (or creates) the database; nullptr with the reason in `error` when it cannot.
    static std::unique_ptr<DevService> open(const std::filesystem::path& database, std::string& error);
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    // Answers one request: POST /api/ar/like, POST /api/ar/devices, POST /merlopag/pages/con_base.php;
    // anything else is 404 (or 405 for another method on a known path).
    LoopbackResponse handle(const LoopbackRequest& request);

private:
    explicit DevService(sqlite3* db) : db_(db) {}
    LoopbackResponse like(const LoopbackRequest& request);
    LoopbackResponse registration(const LoopbackRequest& request);
    LoopbackResponse viewCounter(const LoopbackRequest& request);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// Serves `options` until SIGINT or SIGTERM; returns the process exit code (0 after a signal, 1 when
// the address is refused or the database or port cannot be opened).
int runDevService(const DevServiceOptions& options);

}  // namespace arbook
