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

#include <unistd.h>

#include "backends/curl/CurlHttpClient.h"
#include "backends/loopback/LoopbackHttpServer.h"
#include "platform/App.h"
#include "service/DevService.h"
#include "support/ServingProcess.h"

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
    test::ServingProcess service(ARBOOK_EXE, {"service", "--port", "0", "--db", (dir / "run.sqlite").string()});
    ASSERT_TRUE(service.started()) << ARBOOK_EXE;
    ASSERT_NE(service.firstLine().find(" on http://127.0.0.1:"), std::string::npos) << "first line: " << service.firstLine();
    const int port = service.port();
    ASSERT_GT(port, 0) << service.firstLine();

    HttpRequestPtr counted =
        send("http://127.0.0.1:" + std::to_string(port) + kCounter, {{"action", "count_marker"}, {"marker_name", "m"}});
    EXPECT_EQ(counted->body(), "1|1");
    EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace arbook::online_test
