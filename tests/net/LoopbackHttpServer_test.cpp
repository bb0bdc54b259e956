#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

#include "backends/loopback/LoopbackHttpServer.h"
#include "support/RawHttp.h"

using namespace arbook;

namespace {
using test::rawExchange;

std::unique_ptr<LoopbackHttpServer> echoServer() {
    return LoopbackHttpServer::start([](const LoopbackRequest& r) {
        if (r.path == "/throw") throw std::runtime_error("boom");
        return LoopbackResponse{201, "text/plain",
                                r.method + " " + r.path + " " + r.query + " [" + r.body + "]"};
    });
}
}  // namespace

TEST(LoopbackHttpServer, ListensOnLoopbackOnly) {
    const struct {
        const char* address;
        bool allow;
        bool starts;
    } rows[] = {
        {"127.0.0.1", false, true},  {"127.0.0.2", false, true},  {"::1", false, true},
        {"0.0.0.0", false, false},   {"192.0.2.1", false, false}, {"::", false, false},
        {"localhost", false, false}, {"0.0.0.0", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        LoopbackOptions options;
        options.address = row.address;
        options.allowNonLoopback = row.allow;
        std::string error;
        auto s = LoopbackHttpServer::start(nullptr, options, &error);
        if (row.starts && !s && error.find("cannot bind") != std::string::npos)
            continue;  // no such address here
        EXPECT_EQ(s != nullptr, row.starts) << error;
        if (!row.starts) {
            EXPECT_NE(error, "");
        }
        if (s) {
            EXPECT_NE(s->port(), 0);
        }
    }
}

TEST(LoopbackHttpServer, AnswersRequestsWithContentLengthBodies) {
    auto s = echoServer();
    ASSERT_TRUE(s);
    const std::string reply =
        rawExchange(s->port(), "POST /api/ar/like?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 7\r\n\r\nar_id=7");
    EXPECT_EQ(
        reply,
        "HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\nContent-Length: 31\r\nConnection: close\r\n\r\n"
        "POST /api/ar/like x=1 [ar_id=7]");
    EXPECT_EQ(s->requestsServed(), 1u);
}

TEST(LoopbackHttpServer, RefusesWhatItCannotServe) {
    auto s = echoServer();
    ASSERT_TRUE(s);
    const struct {
        const char* name;
        std::string raw;
        const char* statusLine;
    } rows[] = {
        {"not http", "hello\r\n\r\n", "HTTP/1.1 400 "},
        {"tls handshake, no head end", std::string("\x16\x03\x01\x02\x00\x01\x00", 7), "HTTP/1.1 400 "},
        {"header without colon", "GET / HTTP/1.1\r\nbroken\r\n\r\n", "HTTP/1.1 400 "},
        {"bad length", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", "HTTP/1.1 400 "},
        {"lengths disagree", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         "HTTP/1.1 400 "},
        {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 "},
        {"too long", "POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", "HTTP/1.1 413 "},
        {"handler throws", "GET /throw HTTP/1.1\r\n\r\n", "HTTP/1.1 500 "},
        {"head too large", "GET / HTTP/1.1\r\nX: " + std::string(70 * 1024, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string reply = rawExchange(s->port(), row.raw);
        EXPECT_EQ(reply.substr(0, std::string(row.statusLine).size()), row.statusLine) << reply;
    }
    // Still serving after all that.
    EXPECT_NE(rawExchange(s->port(), "GET /ok HTTP/1.1\r\n\r\n").find("GET /ok  []"), std::string::npos);
}

TEST(LoopbackHttpServer, CutShortModeSendsHalfTheAnnouncedBody) {
    auto s = LoopbackHttpServer::start([](const LoopbackRequest&) {
        return LoopbackResponse{200, "text/plain", "01234567"};
    });
    ASSERT_TRUE(s);
    s->setCutBodyShort(true);
    const std::string reply = rawExchange(s->port(), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_NE(reply.find("Content-Length: 8\r\n"), std::string::npos);
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), "0123");
}

TEST(LoopbackHttpServer, StopsWhileAClientStalls) {
    auto s = echoServer();
    ASSERT_TRUE(s);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(s->port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string partial = "GET / HTTP/1.1\r\nHost:";
    ASSERT_EQ(::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL), static_cast<ssize_t>(partial.size()));
    s->stop();  // must not wait for the stalled client's head
    s->stop();  // idempotent
    EXPECT_EQ(s->requestsServed(), 0u);
    s.reset();
    ::close(fd);
}

TEST(LoopbackHttpServer, WithSeveralThreadsAnIdleConnectionHoldsUpNoOther) {
    LoopbackOptions options;
    options.connectionThreads = 2;
    options.ioTimeoutMs = 600000;  // the idle client would hold a lone server thread for ten minutes
    auto s = LoopbackHttpServer::start(
        [](const LoopbackRequest& r) { return LoopbackResponse{200, "text/plain", r.path}; }, options);
    ASSERT_TRUE(s);
    const int idle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(s->port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string reply = rawExchange(s->port(), "GET /second HTTP/1.1\r\n\r\n");
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), "/second") << reply;
    EXPECT_EQ(s->requestsServed(), 1u);
    s->stop();  // the idle connection's thread ends too
    ::close(idle);
}
