#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "backends/sim/net/ScriptedHttpClient.h"

using namespace arbook;
using arbook::test::kFrame;
using arbook::test::Poster;

namespace {
class ScriptedHttp : public ::testing::Test {
protected:
    App app;
    ScriptedHttpClient& http = installScriptedHttp(app);
    HttpClient& client = app.service<HttpClient>();
};
}  // namespace

TEST_F(ScriptedHttp, AnswersProgrammedPathsOneFrameLater) {
    http.reply("/api/ar/like", 200, R"({"status":"success"})");
    auto r = client.postForm("http://services.test/api/ar/like?v=2", {{"ar_id", "7"}});
    EXPECT_FALSE(r->finished());
    EXPECT_EQ(http.pendingCount(), 1u);
    app.tick(kFrame);
    ASSERT_TRUE(r->completed());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), R"({"status":"success"})");
    EXPECT_EQ(http.pendingCount(), 0u);

    auto missing = client.get("http://services.test/nothing/here");
    app.tick(kFrame);
    ASSERT_TRUE(missing->completed());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->body(), "");
}

TEST_F(ScriptedHttp, OneOffRepliesComeFirstThenTheStandingOne) {
    http.reply("/c", 200, "1|12");
    http.replyOnce("/c", 500, "first");
    http.replyOnce("/c", 200, "0|no such marker");
    std::vector<HttpRequestPtr> rs;
    for (int i = 0; i < 4; ++i) rs.push_back(client.get("http://h/c"));
    app.tick(kFrame);
    ASSERT_TRUE(rs[0]->completed());
    EXPECT_EQ(rs[0]->status(), 500);  // an error status is a completed reply
    EXPECT_EQ(rs[0]->body(), "first");
    EXPECT_EQ(rs[1]->body(), "0|no such marker");
    EXPECT_EQ(rs[2]->body(), "1|12");
    EXPECT_EQ(rs[3]->body(), "1|12");
}

TEST_F(ScriptedHttp, DownFailsEveryRequestAtNetworkLevel) {
    http.reply("/c", 200, "1|12");
    auto before = client.get("http://h/c");
    http.setDown(true);  // going down while a request is in flight fails it too
    auto during = client.postForm("http://h/c", {{"a", "1"}});
    app.tick(kFrame);
    for (const auto& r : {before, during}) {
        ASSERT_TRUE(r->failed());
        EXPECT_EQ(r->status(), 0);
        EXPECT_EQ(r->body(), "");
        EXPECT_NE(r->error(), "");
    }
    http.setDown(false);
    auto after = client.get("http://h/c");
    app.tick(kFrame);
    EXPECT_TRUE(after->completed());
    EXPECT_EQ(after->body(), "1|12");
}

TEST_F(ScriptedHttp, FailedPathFailsOnlyThatPath) {
    http.failPath("/broken", "reset by peer");
    http.reply("/fine", 200, "ok");
    auto broken = client.get("http://h/broken");
    auto fine = client.get("http://h/fine");
    app.tick(kFrame);
    ASSERT_TRUE(broken->failed());
    EXPECT_EQ(broken->error(), "reset by peer");
    EXPECT_TRUE(fine->completed());
}

TEST_F(ScriptedHttp, RecordsEveryRequestWithItsOrderedFields) {
    client.postForm("http://svc/api/ar/devices",
                    {{"device_id", "d"}, {"name", "  "}, {"user_type", "02"}, {"grade", "01"}});
    client.get("http://svc/merlopag/pages/con_base.php?x=1");
    const auto& log = http.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, HttpMethod::Post);
    EXPECT_EQ(log[0].url, "http://svc/api/ar/devices");
    EXPECT_EQ(log[0].path, "/api/ar/devices");
    EXPECT_EQ(log[0].fields,
              (FormFields{{"device_id", "d"}, {"name", "  "}, {"user_type", "02"}, {"grade", "01"}}));
    EXPECT_EQ(log[1].method, HttpMethod::Get);
    EXPECT_EQ(log[1].path, "/merlopag/pages/con_base.php");
    EXPECT_TRUE(log[1].fields.empty());
    http.clearRequests();
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(ScriptedHttp, RoutineWaitsForTheReplyAndResumesOnce) {
    http.reply("/api/ar/like", 200, "body");
    http.setHeld(true);
    Node& n = app.createNode("poster");
    auto& poster = n.addComponent<Poster>();
    poster.startRoutine(poster.post("http://svc/api/ar/like", {{"ar_id", "7"}}));
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent"}));
    for (int i = 0; i < 3; ++i) app.tick(kFrame);
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent"}));  // still pending: still waiting

    http.setHeld(false);
    app.tick(kFrame);
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent", "completed 200 body"}));
    EXPECT_EQ(poster.resumedFrame, app.frameCount());  // the frame whose pump finished it
    app.tick(kFrame);
    EXPECT_EQ(poster.trace.size(), 2u);
}

TEST_F(ScriptedHttp, RoutineSeesANetworkFailure) {
    http.setDown(true);
    Node& n = app.createNode("poster");
    auto& poster = n.addComponent<Poster>();
    poster.startRoutine(poster.post("http://svc/api/ar/like", {}));
    app.tick(kFrame);
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent", "failed"}));
}

TEST_F(ScriptedHttp, ReplyAfterTheOwnerIsDeactivatedIsNotHandled) {
    http.reply("/api/ar/like", 200, "late");
    Node& n = app.createNode("poster");
    auto& poster = n.addComponent<Poster>();
    poster.startRoutine(poster.post("http://svc/api/ar/like", {}));
    n.setActive(false);
    app.tick(kFrame);
    EXPECT_TRUE(poster.request->completed());  // the post itself still went through
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent"}));
}

TEST(HttpClientInstall, AReplacedClientIsNoLongerPumped) {
    App app;
    ScriptedHttpClient& first = installScriptedHttp(app);
    auto old = first.get("http://h/x");
    ScriptedHttpClient& second = installScriptedHttp(app);  // destroys the first
    EXPECT_EQ(&app.service<HttpClient>(), &second);
    auto r = second.get("http://h/x");
    app.tick(kFrame);  // the first client's hook must not touch it any more
    EXPECT_TRUE(r->completed());
    ASSERT_TRUE(old->failed());  // ended with its client, so no routine waits on it for ever
    EXPECT_EQ(old->error(), "client shut down");
}

TEST(HttpRequestState, FirstOutcomeWinsAndNullWaitsAreOver) {
    HttpRequest r(HttpMethod::Get, "http://h/");
    r.complete(200, "a", {{"Content-Type", "text/plain"}});
    r.fail("late failure");
    r.complete(500, "b");
    EXPECT_TRUE(r.completed());
    EXPECT_EQ(r.status(), 200);
    EXPECT_EQ(r.body(), "a");
    EXPECT_EQ(r.error(), "");
    ASSERT_NE(r.header("content-type"), nullptr);
    EXPECT_EQ(*r.header("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(r.header("Content-Length"), nullptr);
    EXPECT_TRUE(waitFor(nullptr).wait.predicate());
}
