// The development service: its endpoints over a real loopback port, through libcurl, and what it
// keeps across a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include <signal.h>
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

class DevServiceTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("arbook-devservice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    App app;
    CurlHttpClient* curl = &static_cast<CurlHttpClient&>(installHttpClient(app, std::make_unique<CurlHttpClient>(app.log())));

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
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

    // Posts and pumps until the reply is in (bounded).
    HttpRequestPtr post(const Running& r, const std::string& path, const FormFields& fields) {
        HttpRequestPtr request = app.service<HttpClient>().postForm(r.server->url(path), fields);
        for (int i = 0; i < 2000 && !request->finished(); ++i) {
            app.tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(request->completed()) << request->error();
        return request;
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

// The service as `arbook service` runs it: in its own process, on loopback, until SIGTERM.
TEST_F(DevServiceTest, RunServesUntilSigterm) {
    std::uint16_t port = 0;
    {
        auto probe = LoopbackHttpServer::start([](const LoopbackRequest&) { return LoopbackResponse{}; });
        ASSERT_TRUE(probe);
        port = probe->port();  // a port that was free a moment ago
    }
    DevServiceOptions options;
    options.port = port;
    options.database = dir / "run.sqlite";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(runDevService(options));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + kCounter;
    std::string body;
    for (int attempt = 0; attempt < 200 && body.empty(); ++attempt) {
        HttpRequestPtr request = app.service<HttpClient>().postForm(url, {{"action", "count_marker"}, {"marker_name", "m"}});
        for (int i = 0; i < 2000 && !request->finished(); ++i) {
            app.tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (request->completed()) body = request->body();
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(body, "1|1");
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace arbook::online_test
