#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "NetTestSupport.h"
#include "backends/curl/CurlHttpClient.h"
#include "backends/loopback/LoopbackHttpServer.h"

using namespace arbook;
using arbook::test::kFrame;
using arbook::test::Poster;

namespace {
constexpr int kMaxTicks = 3000;
// Far beyond any transfer's own time limit here: reaching it is a failure, not a slow machine.
constexpr std::chrono::minutes kSettle{2};

// The real client against a loopback server whose handler the test sets.
class CurlHttp : public ::testing::Test {
protected:
    void SetUp() override {
        server = LoopbackHttpServer::start([this](const LoopbackRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(r);
            return handler ? handler(r) : LoopbackResponse{};
        });
        ASSERT_TRUE(server);
        installCurlHttp(app);
    }

    // Ticks the app until `done` or a bounded number of frames, waiting after each frame until the
    // transfers in flight have ended (or met their own time limits), however slow the machine is.
    template <class Done>
    void tickUntil(Done done) {
        for (int i = 0; i < kMaxTicks && !done(); ++i) {
            app.tick(kFrame);
            if (!done()) {
                ASSERT_TRUE(app.workInFlight().settle(kSettle));
            }
        }
    }
    HttpRequestPtr run(HttpRequestPtr r) {
        tickUntil([&r] { return r->finished(); });
        EXPECT_TRUE(r->finished()) << "no outcome after " << kMaxTicks << " frames";
        return r;
    }
    std::vector<LoopbackRequest> requestsSeen() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    HttpClient& http() { return app.service<HttpClient>(); }

    App app;
    std::mutex mutex;
    std::vector<LoopbackRequest> seen;
    std::function<LoopbackResponse(const LoopbackRequest&)> handler;
    std::unique_ptr<LoopbackHttpServer> server;  // last: stopped before what its handler uses
};

// A loopback socket on a port of the kernel's choosing, held for the whole test so that no other
// process can take the port meanwhile.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 &&
            (!listening || ::listen(fd_, 4) == 0) && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            port_ = ntohs(a.sin_port);
        }
    }
    ~LoopbackSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A port on which nothing listens: bound, never listening, so a connection is refused.
struct ClosedPort : LoopbackSocket {
    ClosedPort() : LoopbackSocket(false) {}
};
// A socket that accepts connections (in the kernel) and never answers.
struct SilentListener : LoopbackSocket {
    SilentListener() : LoopbackSocket(true) {}
};
}  // namespace

TEST_F(CurlHttp, GetReturnsStatusBodyAndHeaders) {
    handler = [](const LoopbackRequest&) {
        return LoopbackResponse{200, "text/plain; charset=utf-8", "1|12"};
    };
    auto r = run(http().get(server->url("/merlopag/pages/con_base.php?action=view_marker")));
    ASSERT_TRUE(r->completed()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), "1|12");
    ASSERT_NE(r->header("content-type"), nullptr);
    EXPECT_EQ(*r->header("content-type"), "text/plain; charset=utf-8");
    const auto seenNow = requestsSeen();
    ASSERT_EQ(seenNow.size(), 1u);
    EXPECT_EQ(seenNow[0].method, "GET");
    EXPECT_EQ(seenNow[0].path, "/merlopag/pages/con_base.php");
    EXPECT_EQ(seenNow[0].query, "action=view_marker");
    EXPECT_EQ(seenNow[0].body, "");
}

TEST_F(CurlHttp, PostSendsTheExactEncodedForm) {
    handler = [](const LoopbackRequest&) {
        return LoopbackResponse{200, "application/json", R"({"status":"success","message":"ok"})"};
    };
    const FormFields fields = {{"device_id", "dev-1"},
                               {"name", "สมชาย ใจดี"},
                               {"user_type", "02"},
                               {"devicesar", ""},
                               {"ar_applicationname", "a&b=c+d%"}};
    auto r = run(http().postForm(server->url("/api/ar/devices"), fields));
    ASSERT_TRUE(r->completed()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), R"({"status":"success","message":"ok"})");
    EXPECT_EQ(r->method(), HttpMethod::Post);
    EXPECT_EQ(r->fields(), fields);

    const auto seenNow = requestsSeen();
    ASSERT_EQ(seenNow.size(), 1u);
    const LoopbackRequest& s = seenNow[0];
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.path, "/api/ar/devices");
    EXPECT_EQ(s.body,
              "device_id=dev-1&name=%E0%B8%AA%E0%B8%A1%E0%B8%8A%E0%B8%B2%E0%B8%A2+%E0%B9%83%E0%B8%88%E0%B8%"
              "94%E0%B8%B5"
              "&user_type=02&devicesar=&ar_applicationname=a%26b%3Dc%2Bd%25");
    ASSERT_NE(s.header("Content-Type"), nullptr);
    EXPECT_EQ(*s.header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_NE(s.header("Content-Length"), nullptr);
    EXPECT_EQ(*s.header("Content-Length"), std::to_string(s.body.size()));
    EXPECT_EQ(s.header("Expect"), nullptr);
}

TEST_F(CurlHttp, PostOfAnEmptyFormSendsAnEmptyBody) {
    auto r = run(http().postForm(server->url("/empty"), {}));
    ASSERT_TRUE(r->completed()) << r->error();
    const auto seenNow = requestsSeen();
    ASSERT_EQ(seenNow.size(), 1u);
    EXPECT_EQ(seenNow[0].method, "POST");
    EXPECT_EQ(seenNow[0].body, "");
    ASSERT_NE(seenNow[0].header("Content-Length"), nullptr);
    EXPECT_EQ(*seenNow[0].header("Content-Length"), "0");
}

TEST_F(CurlHttp, ServerErrorWithABodyIsACompletedReply) {
    handler = [](const LoopbackRequest&) {
        return LoopbackResponse{500, "text/html", "<html>Internal Server Error</html>"};
    };
    auto r = run(http().postForm(server->url("/api/ar/like"), {{"ar_id", "7"}}));
    ASSERT_TRUE(r->completed()) << r->error();
    EXPECT_FALSE(r->failed());
    EXPECT_EQ(r->status(), 500);
    EXPECT_EQ(r->body(), "<html>Internal Server Error</html>");
}

TEST_F(CurlHttp, RefusedConnectionFailsAndIsLoggedWithoutSecrets) {
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    const std::uint16_t port = closed.port();
    const auto from = app.log().nextSeq();
    auto r = run(
        http().postForm("http://user:hunter2@127.0.0.1:" + std::to_string(port) + "/api/ar/like?token=s3cret",
                        {{"device_id", "private-device"}}));
    ASSERT_TRUE(r->failed());
    EXPECT_EQ(r->status(), 0);
    EXPECT_EQ(r->body(), "");
    EXPECT_NE(r->error(), "");
    const std::string expected =
        "http: POST http://127.0.0.1:" + std::to_string(port) + "/api/ar/like failed";
    EXPECT_TRUE(app.log().contains(expected, LogLevel::Warning, from));
    for (const auto& line : app.log().lines()) {
        for (const char* secret : {"hunter2", "s3cret", "private-device"}) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
}

TEST_F(CurlHttp, ReplyCutShortFails) {
    handler = [](const LoopbackRequest&) { return LoopbackResponse{200, "text/plain", "0123456789abcdef"}; };
    server->setCutBodyShort(true);
    auto r = run(http().get(server->url("/c")));
    EXPECT_TRUE(r->failed());
    EXPECT_FALSE(r->completed());
    EXPECT_EQ(r->body(), "");
}

TEST_F(CurlHttp, OnlyHttpAndHttpsAreAllowed) {
    const std::string port = std::to_string(server->port());
    for (const std::string& url :
         std::vector<std::string>{"file:///etc/hostname", "ftp://127.0.0.1:" + port + "/",
                                  "gopher://127.0.0.1:" + port + "/", "dict://127.0.0.1:" + port + "/"}) {
        SCOPED_TRACE(url);
        auto r = run(http().get(url));
        EXPECT_TRUE(r->failed());
    }
    EXPECT_TRUE(requestsSeen().empty());
}

TEST_F(CurlHttp, FollowsRedirectsOnlyToHttp) {
    handler = [](const LoopbackRequest& q) {
        if (q.path == "/moved") return LoopbackResponse{302, "text/plain", "gone", {{"Location", "/final"}}};
        if (q.path == "/to-file")
            return LoopbackResponse{302, "text/plain", "", {{"Location", "file:///etc/hostname"}}};
        return LoopbackResponse{200, "text/plain", "final body", {{"X-Final", "yes"}}};
    };
    auto moved = run(http().get(server->url("/moved")));
    ASSERT_TRUE(moved->completed()) << moved->error();
    EXPECT_EQ(moved->status(), 200);
    EXPECT_EQ(moved->body(), "final body");
    ASSERT_NE(moved->header("X-Final"), nullptr);  // the last response's headers only
    EXPECT_EQ(moved->header("Location"), nullptr);

    auto toFile = run(http().get(server->url("/to-file")));
    EXPECT_TRUE(toFile->failed());
}

TEST_F(CurlHttp, TlsHandshakeWithAPlainServerFails) {
    auto r = run(http().get("https://127.0.0.1:" + std::to_string(server->port()) + "/"));
    EXPECT_TRUE(r->failed());
}

TEST_F(CurlHttp, RoutineResumesWhenTheRealRequestCompletes) {
    handler = [](const LoopbackRequest& q) { return LoopbackResponse{200, "text/plain", "got " + q.body}; };
    Node& n = app.createNode("poster");
    auto& poster = n.addComponent<Poster>();
    poster.startRoutine(poster.post(server->url("/p"), {{"a", "1"}}));
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent"}));
    tickUntil([&poster] { return poster.trace.size() == 2; });
    EXPECT_EQ(poster.trace, (std::vector<std::string>{"sent", "completed 200 got a=1"}));
}

TEST_F(CurlHttp, ManyRequestsAtOnceAllComplete) {
    handler = [](const LoopbackRequest& q) { return LoopbackResponse{200, "text/plain", q.query}; };
    std::vector<HttpRequestPtr> rs;
    for (int i = 0; i < 5; ++i) rs.push_back(http().get(server->url("/n?" + std::to_string(i))));
    tickUntil([&rs] {
        for (const auto& r : rs) {
            if (!r->finished()) return false;
        }
        return true;
    });
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(rs[i]->completed()) << rs[i]->error();
        EXPECT_EQ(rs[i]->body(), std::to_string(i));
    }
}

TEST(CurlHttpLimits, ServerThatNeverAnswersTimesOutFromTheSetting) {
    App app;
    app.settings().set("http.timeoutSeconds", "0.3");
    installCurlHttp(app);
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    auto r = app.service<HttpClient>().get("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
    app.tick(kFrame);
    ASSERT_TRUE(app.workInFlight().settle(kSettle));
    ASSERT_TRUE(r->failed());
    EXPECT_NE(r->error().find("Timeout"), std::string::npos) << r->error();
}

TEST(CurlHttpLimits, WarnsOnlyWhenNameLookupsWouldBlock) {
    App app;
    installCurlHttp(app);
    EXPECT_EQ(app.log().contains("resolves host names synchronously", LogLevel::Warning),
              !CurlHttpClient::asyncNameLookups());
}

TEST(CurlHttpLimits, ShutDownFailsRequestsInFlight) {
    SilentListener silent;
    HttpRequestPtr r;
    {
        App app;
        installCurlHttp(app);
        r = app.service<HttpClient>().get("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
        app.tick(kFrame);
    }
    ASSERT_TRUE(r->failed());
    EXPECT_EQ(r->error(), "client shut down");
}

// A reply body is capped (setting "http.maxReplyBytes"): past the cap the request fails instead of
// buffering without bound; a body of exactly the cap is a reply.
TEST_F(CurlHttp, AReplyLongerThanTheCapFailsAndOneAtTheCapCompletes) {
    App capped;
    capped.settings().set("http.maxReplyBytes", "4096");
    installCurlHttp(capped);
    const struct {
        std::size_t size;
        bool completes;
    } rows[] = {{4096, true}, {4097, false}, {3 << 20, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        handler = [&row](const LoopbackRequest&) { return LoopbackResponse{200, "text/plain", std::string(row.size, 'x')}; };
        auto r = capped.service<HttpClient>().get(server->url("/big"));
        capped.tick(kFrame);
        ASSERT_TRUE(capped.workInFlight().settle(kSettle));
        ASSERT_TRUE(r->finished());
        EXPECT_EQ(r->completed(), row.completes);
        EXPECT_EQ(r->body().size(), row.completes ? row.size : 0u);
        if (!row.completes) {
            EXPECT_TRUE(capped.log().contains("the reply is longer than 4096 bytes", LogLevel::Warning));
        }
    }
}
