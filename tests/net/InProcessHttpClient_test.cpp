// The HTTP client whose servers are handlers in this process (the web service of runs that can open
// no socket).
#include <gtest/gtest.h>

#include <optional>

#include "NetTestSupport.h"
#include "backends/sim/net/InProcessHttpClient.h"
#include "platform/Log.h"
#include "platform/Node.h"

using namespace arbook;
using arbook::test::kFrame;
using arbook::test::Poster;

namespace {

class InProcessHttp : public ::testing::Test {
protected:
    App app;
    InProcessHttpClient& http = installInProcessHttp(app);
    std::vector<InProcessRequest> seen;

    void serveEcho(const std::string& origin) {
        http.serve(origin, [this](const InProcessRequest& r) -> std::optional<InProcessReply> {
            seen.push_back(r);
            return InProcessReply{r.path == "/missing" ? 404 : 200, "application/json", "{\"path\":\"" + r.path + "\"}"};
        });
    }

    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        for (const auto& line : app.log().lines())
            if (line.level == LogLevel::Warning) out.push_back(line.text);
        return out;
    }
};

}  // namespace

TEST_F(InProcessHttp, AGetIsAnsweredOnTheNextPumpWithWhatTheHandlerSaw) {
    serveEcho("http://127.0.0.1:8080");
    auto r = http.get("http://127.0.0.1:8080/api/ar/count?id=7&v=2#top");
    EXPECT_FALSE(r->finished());  // never inside get()
    EXPECT_TRUE(seen.empty());
    app.tick(kFrame);
    ASSERT_TRUE(r->completed()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), R"({"path":"/api/ar/count"})");
    ASSERT_NE(r->header("content-type"), nullptr);
    EXPECT_EQ(*r->header("content-type"), "application/json");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, HttpMethod::Get);
    EXPECT_EQ(seen[0].path, "/api/ar/count");
    EXPECT_EQ(seen[0].query, "id=7&v=2");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(InProcessHttp, APostCarriesItsFormEncodedInFieldOrder) {
    serveEcho("http://services.test");
    auto r = http.postForm("http://SERVICES.test/api/ar/like", {{"ar_id", "7"}, {"name", "นก & co"}});
    app.tick(kFrame);
    ASSERT_TRUE(r->completed()) << r->error();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, HttpMethod::Post);
    EXPECT_EQ(seen[0].path, "/api/ar/like");
    EXPECT_EQ(seen[0].body, "ar_id=7&name=%E0%B8%99%E0%B8%81+%26+co");
}

TEST_F(InProcessHttp, AnErrorStatusIsACompletedReplyAndAPathlessUrlAsksForTheRoot) {
    serveEcho("http://h:1");
    auto missing = http.get("http://h:1/missing");
    auto root = http.get("http://h:1");
    app.tick(kFrame);
    ASSERT_TRUE(missing->completed());
    EXPECT_EQ(missing->status(), 404);
    ASSERT_TRUE(root->completed());
    EXPECT_EQ(seen.at(1).path, "/");
}

TEST_F(InProcessHttp, WhatNoHandlerServesFailsAtNetworkLevelAndIsLogged) {
    serveEcho("http://127.0.0.1:8080");
    const struct {
        const char* url;
        const char* error;
    } cases[] = {
        {"http://127.0.0.1:9090/api", "cannot connect to http://127.0.0.1:9090: nothing in this process serves it"},
        {"https://127.0.0.1:8080/api", "cannot connect to https://127.0.0.1:8080: nothing in this process serves it"},
        {"", "not an http or https URL"},
        {"/api/ar/like", "not an http or https URL"},
        {"ftp://127.0.0.1:8080/x", "not an http or https URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = http.get(c.url);
        app.tick(kFrame);
        ASSERT_TRUE(r->failed());
        EXPECT_EQ(r->status(), 0);
        EXPECT_EQ(r->error(), c.error);
    }
    EXPECT_TRUE(seen.empty());
    ASSERT_EQ(warnings().size(), 5u);
    EXPECT_EQ(warnings()[0], "http: GET http://127.0.0.1:9090/api failed: cannot connect to http://127.0.0.1:9090: nothing in "
                             "this process serves it");
}

TEST_F(InProcessHttp, AHandlerThatRefusesIsAServerThatIsDown) {
    bool up = false;
    http.serve("http://s", [&up](const InProcessRequest&) -> std::optional<InProcessReply> {
        if (!up) return std::nullopt;
        return InProcessReply{200, "text/plain", "ok"};
    });
    auto refused = http.get("http://s/x");
    app.tick(kFrame);
    ASSERT_TRUE(refused->failed());
    EXPECT_EQ(refused->error(), "cannot connect to http://s: the connection was refused");
    up = true;
    auto answered = http.get("http://s/x");
    app.tick(kFrame);
    ASSERT_TRUE(answered->completed());
    EXPECT_EQ(answered->body(), "ok");
    http.serve("http://s", nullptr);  // no longer served at all
    auto gone = http.get("http://s/x");
    app.tick(kFrame);
    EXPECT_TRUE(gone->failed());
}

TEST_F(InProcessHttp, AReplyLongerThanTheCapFails) {
    InProcessHttpClient small(app.log(), 1024);
    small.serve("http://s", [](const InProcessRequest& r) -> std::optional<InProcessReply> {
        return InProcessReply{200, "text/plain", std::string(r.path == "/long" ? 1025 : 1024, 'x')};
    });
    auto fits = small.get("http://s/fits");
    auto tooLong = small.get("http://s/long");
    small.pump();
    ASSERT_TRUE(fits->completed());
    EXPECT_EQ(fits->body().size(), 1024u);
    ASSERT_TRUE(tooLong->failed());
    EXPECT_EQ(tooLong->error(), "the reply is longer than 1024 bytes");
}

TEST_F(InProcessHttp, ARoutineWaitingOnAReplyResumesTheFrameAfterItWasSent) {
    serveEcho("http://s");
    auto& poster = app.createNode("poster").addComponent<Poster>();
    poster.startRoutine(poster.post("http://s/api", {{"a", "1"}}));
    // As a virtual-clock run waits after a frame: the reply is in, the routine sees it next frame.
    EXPECT_TRUE(app.workInFlight().settle(std::chrono::seconds(60)));
    ASSERT_EQ(poster.trace, std::vector<std::string>{"sent"});
    app.tick(kFrame);
    ASSERT_EQ(poster.trace.size(), 2u);
    EXPECT_EQ(poster.trace[1], R"(completed 200 {"path":"/api"})");
    EXPECT_EQ(poster.resumedFrame, app.frameCount());
}

TEST_F(InProcessHttp, PollingTheWorkInFlightAnswersWhatIsPending) {
    serveEcho("http://s");
    auto r = http.get("http://s/a");
    EXPECT_EQ(http.inFlight(), 1u);
    EXPECT_EQ(app.workInFlight().pending(), 0u);
    EXPECT_TRUE(r->completed());
}

TEST_F(InProcessHttp, ARequestMadeByAHandlerWaitsForTheNextPump) {
    HttpRequestPtr inner;
    http.serve("http://s", [&](const InProcessRequest& r) -> std::optional<InProcessReply> {
        if (r.path == "/outer") inner = http.get("http://s/inner");
        return InProcessReply{200, "text/plain", r.path};
    });
    auto outer = http.get("http://s/outer");
    http.pump();
    ASSERT_TRUE(outer->completed());
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->finished());
    http.pump();
    EXPECT_TRUE(inner->completed());
}

TEST(InProcessHttpClient, PendingRequestsFailWhenTheClientGoes) {
    Log log;
    HttpRequestPtr r;
    {
        InProcessHttpClient client(log);
        r = client.get("http://s/a");
    }
    ASSERT_TRUE(r->failed());
    EXPECT_EQ(r->error(), "client shut down");
}

TEST(InProcessHttpClient, TheOriginOfAUrl) {
    const struct {
        const char* url;
        const char* origin;
    } cases[] = {
        {"http://127.0.0.1:8080/api/ar?x=1", "http://127.0.0.1:8080"},
        {"HTTPS://Services.Example:443", "https://services.example:443"},
        {"http://h?q", "http://h"},
        {"http://h#f", "http://h"},
        {"http:///path", ""},
        {"ftp://h/x", ""},
        {"h/x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(urlOrigin(c.url), c.origin);
    }
}
