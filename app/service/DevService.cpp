#include "service/DevService.h"

#include <sqlite3.h>

#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/net/FormEncoding.h"
#include "service/StopSignals.h"

namespace arbook {

namespace {

// The fields of a URL-encoded body by name; the first of a repeated name counts.
std::map<std::string, std::string> formFields(std::string_view body) {
    std::map<std::string, std::string> fields;
    for (auto& [name, value] : formDecodeFields(body)) fields.emplace(std::move(name), std::move(value));
    return fields;
}

std::string field(const std::map<std::string, std::string>& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

LoopbackResponse json(int status, const std::string& outcome, const std::string& message) {
    LoopbackResponse r;
    r.status = status;
    r.contentType = "application/json";
    r.body = nlohmann::json{{"status", outcome}, {"message", message}}.dump();
    return r;
}

LoopbackResponse text(int status, std::string body) {
    LoopbackResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// One prepared statement with bound text parameters; finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int index, const std::string& value) {
        ok_ = ok_ && sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) ==
                         SQLITE_OK;
        return *this;
    }
    // Runs to the end; true without an error.
    bool run() {
        if (!ok_) return false;
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            if (!row_) row_ = sqlite3_column_int64(stmt_, 0);
        }
        return rc == SQLITE_DONE;
    }
    // The first column of the first row, if there was one.
    std::optional<long long> firstValue() const { return row_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
    std::optional<long long> row_;
};

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS registrations (
  device_id TEXT NOT NULL, application TEXT NOT NULL, name TEXT NOT NULL, user_type TEXT NOT NULL,
  school_name TEXT NOT NULL, grade TEXT NOT NULL, devicesar TEXT NOT NULL, updated TEXT NOT NULL,
  PRIMARY KEY (device_id, application));
CREATE TABLE IF NOT EXISTS likes (
  device_id TEXT NOT NULL, ar_id TEXT NOT NULL, application TEXT NOT NULL, comment TEXT NOT NULL,
  updated TEXT NOT NULL, PRIMARY KEY (device_id, ar_id, application));
CREATE TABLE IF NOT EXISTS view_counts (
  marker_name TEXT PRIMARY KEY, count INTEGER NOT NULL);
)sql";

}  // namespace

std::unique_ptr<DevService> DevService::open(const std::filesystem::path& database, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + database.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "cannot set up " + database.string() + ": " + (message ? message : "unknown error");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return std::unique_ptr<DevService>(new DevService(db));
}

DevService::~DevService() { sqlite3_close(db_); }

LoopbackResponse DevService::handle(const LoopbackRequest& request) {
    using Route = LoopbackResponse (DevService::*)(const LoopbackRequest&);
    static const std::map<std::string, Route, std::less<>> routes = {
        {"/api/ar/like", &DevService::like},
        {"/api/ar/devices", &DevService::registration},
        {"/merlopag/pages/con_base.php", &DevService::viewCounter},
    };
    auto it = routes.find(request.path);
    if (it == routes.end()) return text(404, "not found");
    if (request.method != "POST") return text(405, "only POST is served here");
    std::lock_guard lock(mutex_);
    return (this->*(it->second))(request);
}

LoopbackResponse DevService::like(const LoopbackRequest& request) {
    const auto fields = formFields(request.body);
    const std::string device = field(fields, "device_id");
    const std::string arId = field(fields, "ar_id");
    if (device.empty()) return json(400, "error", "device_id is missing");
    if (!allDigits(arId)) return json(400, "error", "ar_id must be a decimal number");
    Statement insert(db_,
                     "INSERT INTO likes (device_id, ar_id, application, comment, updated) VALUES (?1, ?2, ?3, ?4, "
                     "datetime('now')) ON CONFLICT (device_id, ar_id, application) DO UPDATE SET "
                     "comment = excluded.comment, updated = excluded.updated");
    insert.bind(1, device).bind(2, arId).bind(3, field(fields, "ar_applicationname")).bind(4, field(fields, "comment"));
    if (!insert.run()) return json(500, "error", "the like could not be stored");
    return json(200, "success", "like stored");
}

LoopbackResponse DevService::registration(const LoopbackRequest& request) {
    const auto fields = formFields(request.body);
    const std::string device = field(fields, "device_id");
    const std::string userType = field(fields, "user_type");
    const std::string grade = field(fields, "grade");
    if (device.empty()) return json(400, "400", "device_id is missing");
    if (field(fields, "name").empty()) return json(400, "400", "name is missing");
    if (field(fields, "school_name").empty()) return json(400, "400", "school_name is missing");
    if (userType != "01" && userType != "02" && userType != "03") return json(400, "400", "user_type must be 01, 02 or 03");
    if (!allDigits(grade) || grade.size() < 2) return json(400, "400", "grade must have two digits");
    Statement insert(db_,
                     "INSERT INTO registrations (device_id, application, name, user_type, school_name, grade, "
                     "devicesar, updated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, datetime('now')) "
                     "ON CONFLICT (device_id, application) DO UPDATE SET name = excluded.name, "
                     "user_type = excluded.user_type, school_name = excluded.school_name, grade = excluded.grade, "
                     "devicesar = excluded.devicesar, updated = excluded.updated");
    insert.bind(1, device)
        .bind(2, field(fields, "ar_applicationname"))
        .bind(3, field(fields, "name"))
        .bind(4, userType)
        .bind(5, field(fields, "school_name"))
        .bind(6, grade)
        .bind(7, field(fields, "devicesar"));
    if (!insert.run()) return json(500, "500", "the registration could not be stored");
    return json(200, "200", "registered");
}

LoopbackResponse DevService::viewCounter(const LoopbackRequest& request) {
    const auto fields = formFields(request.body);
    const std::string action = field(fields, "action");
    const std::string marker = field(fields, "marker_name");
    if (marker.empty()) return text(200, "0|no marker name");
    if (action == "count_marker") {
        Statement bump(db_,
                       "INSERT INTO view_counts (marker_name, count) VALUES (?1, 1) ON CONFLICT (marker_name) "
                       "DO UPDATE SET count = count + 1 RETURNING count");
        bump.bind(1, marker);
        if (!bump.run() || !bump.firstValue()) return text(500, "0|the count could not be stored");
        return text(200, "1|" + std::to_string(*bump.firstValue()));
    }
    if (action == "view_marker") {
        Statement read(db_, "SELECT count FROM view_counts WHERE marker_name = ?1");
        read.bind(1, marker);
        if (!read.run()) return text(500, "0|the count could not be read");
        if (!read.firstValue()) return text(200, "0|no such marker");
        return text(200, "1|" + std::to_string(*read.firstValue()));
    }
    return text(200, "0|unknown action");
}

int runDevService(const DevServiceOptions& options) {
    std::string error;
    std::unique_ptr<DevService> service = DevService::open(options.database, error);
    if (!service) {
        std::cerr << "arbook service: " << error << "\n";
        return 1;
    }
    LoopbackOptions listen;
    listen.address = options.address;
    listen.port = options.port;
    listen.allowNonLoopback = options.allowRemote;
    // Before the first request can be served, so that a stop signal is never missed.
    StopSignals stop;
    DevService& handler = *service;
    std::unique_ptr<LoopbackHttpServer> server = LoopbackHttpServer::start(
        [&handler](const LoopbackRequest& r) { return handler.handle(r); }, listen, &error);
    if (!server) {
        std::cerr << "arbook service: " << error << "\n";
        return 1;
    }
    std::cout << "arbook service (development stand-in) on " << server->url("") << ", data in "
              << options.database.string() << "; Ctrl-C stops it" << std::endl;
    stop.wait();
    server->stop();
    std::cout << "arbook service stopped" << std::endl;
    return 0;
}

}  // namespace arbook
