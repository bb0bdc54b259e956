// The development service: its endpoints over a real loopback port, through libcurl, and what it
// keeps across a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/curl/CurlHttpClient.h"
#include "backends/loopback/LoopbackHttpServer.h"
#include "platform/App.h"
#include "service/DevService.h"

namespace arbook::online_test {
namespace {

struct Running {
    std::unique_ptr<DevService> service;
    std::unique_ptr<LoopbackHttpServer> server;
};

std::filesystem::path freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arbook-devservice-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

class DevServiceTest : public ::testing::Test {
protected:
    // A folder of its own (mkdtemp), so two runs of the suite at once never share a database.
    std::filesystem::path dir = freshFolder();
    App app;
    CurlHttpClient* curl = &static_cast<CurlHttpClient&>(installHttpClient(app, std::make_unique<CurlHttpClient>(app.log())));

    void SetUp() override { curl->reportTo(app.workInFlight()); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Running start() {
        Running r;
        std::string error;
        r.service = DevService::open(dir / "service.sqlite", error);
        EXPECT_TRUE(r.service) << error;
        DevService* s = r.service.get();
        r.server = LoopbackHttpServer::start([s](const LoopbackRequest& q) { return s->handle(q); });
        EXPECT_TRUE(r.server);
        return r;
    }

    // Posts and waits until the transfer has ended (it has its own time limit).
    HttpRequestPtr send(const std::string& url, const FormFields& fields) {
        HttpRequestPtr request = app.service<HttpClient>().postForm(url, fields);
        app.tick(1.0 / 60);
        EXPECT_TRUE(app.workInFlight().settle(std::chrono::minutes(2)));
        EXPECT_TRUE(request->completed()) << request->error();
        return request;
    }
    HttpRequestPtr post(const Running& r, const std::string& path, const FormFields& fields) {
        return send(r.server->url(path), fields);
    }
    std::string status(const HttpRequestPtr& r) { return nlohmann::json::parse(r->body()).at("status").get<std::string>(); }
};

const char* kCounter = "/merlopag/pages/con_base.php";

TEST_F(DevServiceTest, CountsViewsAndKeepsThemAcrossARestart) {
    {
        Running r = start();
        EXPECT_EQ(post(r, kCounter, {{"action", "view_marker"}, {"marker_name", "p7"}})->body(), "0|no such marker");
        EXPECT_EQ(post(r, kCounter, {{"action", "count_marker"}, {"marker_name", "p7"}})->body(), "1|1");
        EXPECT_EQ(post(r, kCounter, {{"action", "count_marker"}, {"marker_name", "p7"}})->body(), "1|2");
        EXPECT_EQ(post(r, kCounter, {{"action", "count_marker"}, {"marker_name", "อื่น"}})->body(), "1|1");
        EXPECT_EQ(post(r, kCounter, {{"action", "drop"}, {"marker_name", "p7"}})->body(), "0|unknown action");
        EXPECT_EQ(post(r, kCounter, {{"action", "count_marker"}})->body(), "0|no marker name");
    }
    Running again = start();
    EXPECT_EQ(post(again, kCounter, {{"action", "view_marker"}, {"marker_name", "p7"}})->body(), "1|2");
}

TEST_F(DevServiceTest, TakesLikesAndRegistrationsInTheirReplyCodes) {
    Running r = start();
    const FormFields like{{"device_id", "d1"}, {"ar_id", "105"}, {"ar_applicationname", "demo"}, {"comment", ""}};
    auto liked = post(r, "/api/ar/like", like);
    EXPECT_EQ(liked->status(), 200);
    EXPECT_EQ(status(liked), "success");
    EXPECT_EQ(status(post(r, "/api/ar/like", like)), "success");  // a second like is taken again
    EXPECT_EQ(status(post(r, "/api/ar/like", {{"device_id", "d1"}, {"ar_id", "1; DROP TABLE likes"}})), "error");

    FormFields reg{{"device_id", "d1"}, {"name", "สมชาย"}, {"user_type", "02"}, {"school_name", "โรงเรียน"},
                   {"grade", "01"},     {"devicesar", ""},  {"ar_applicationname", "demo"}};
    EXPECT_EQ(status(post(r, "/api/ar/devices", reg)), "200");
    reg[2].value = "07";
    auto refused = post(r, "/api/ar/devices", reg);
    EXPECT_EQ(refused->status(), 400);
    EXPECT_EQ(status(refused), "400");
    reg[2].value = "01";
    reg[1].value = "";
    EXPECT_EQ(status(post(r, "/api/ar/devices", reg)), "400");
    EXPECT_EQ(post(r, "/nothing", {})->status(), 404);
    EXPECT_EQ(status(post(r, "/api/ar/like", like)), "success");  // the tables survived the odd ar_id
}

TEST_F(DevServiceTest, RunRefusesANonLoopbackAddress) {
    DevServiceOptions options;
    options.address = "0.0.0.0";
    options.database = dir / "refused.sqlite";
    EXPECT_EQ(runDevService(options), 1);
}

// The service as `arbook service` runs it: in its own process, on loopback, until SIGTERM. It binds
// a port of its own choosing and says which in its first line, so no port is probed beforehand.
TEST_F(DevServiceTest, RunServesUntilSigterm) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string db = (dir / "run.sqlite").string();
    std::vector<std::string> words = {ARBOOK_EXE, "service", "--port", "0", "--db", db};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, ARBOOK_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ASSERT_EQ(spawned, 0) << ARBOOK_EXE;
    // A failed assertion below must not leave the service running.
    struct Reaper {
        pid_t pid;
        int pipe;
        ~Reaper() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
            ::close(pipe);
        }
    } reaper{child, out[0]};  // the pipe stays open until the end: the service's last line goes there

    // Blocks until the service has bound its port (or has ended: then the pipe closes).
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    const std::string from = " on http://127.0.0.1:";
    const auto at = line.find(from);
    ASSERT_NE(at, std::string::npos) << "first line: " << line;
    const int port = std::atoi(line.c_str() + at + from.size());
    ASSERT_GT(port, 0) << line;

    HttpRequestPtr counted =
        send("http://127.0.0.1:" + std::to_string(port) + kCounter, {{"action", "count_marker"}, {"marker_name", "m"}});
    EXPECT_EQ(counted->body(), "1|1");
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    reaper.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace arbook::online_test
