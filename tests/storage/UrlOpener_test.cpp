// Opening web pages: only http and https, started without a shell, never waited on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/desktop/DesktopUrlOpener.h"
#include "backends/desktop/ProcessLauncher.h"
#include "backends/sim/storage/RecordingUrlOpener.h"

using namespace arbook;

// These tests follow a URL from scheme parsing, through the accept or refuse decision, to the
// start of a process. Both openers must refuse the same kRefused table and log a warning that says
// why. The desktop opener is given a function that records the argument list, so its tests start
// no browser, while the recording opener keeps a list of accepted URLs. Only the ProcessLauncher
// tests start real, short-lived programs, whose exits are collected by calling reap() repeatedly.
TEST(UrlScheme, IsTheLowerCasedSchemeOrEmpty) {
    const struct {
        const char* url;
        const char* scheme;
    } cases[] = {
        {"https://example.org", "https"},
        {"HTTP://example.org", "http"},
        {"javascript:alert(1)", "javascript"},
        {"svn+ssh://host", "svn+ssh"},
        {"www.example.org", ""},
        {"://no-scheme", ""},
        {"1http://x", ""},
        {"", ""},
        {"a b:c", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(urlScheme(c.url), c.scheme);
    }
}

namespace {

class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    Log log;
    std::vector<std::vector<std::string>> launched;
    // Left as it is, this counts as a successful start. A test sets its error text to play a
    // failed one.
    LaunchResult launchResult;
    // The function reads launched and launchResult through this at each call, so a test may change
    // the result after the opener exists. The opener also takes log, so all three stay declared
    // before it.
    DesktopUrlOpener opener{log, [this](const std::vector<std::string>& argv) {
                                launched.push_back(argv);
                                return launchResult;
                            }};
};

// Rows reading "no host" have an accepted scheme but nothing usable after it. "\xC2\x9F" is
// U+009F, the last C1 control, and 0x7F is DEL. A hex escape runs on through following hex digits,
// so text placed directly after one must not begin with 0-9 or a-f.
const struct {
    const char* url;
    // Part of the expected warning. The scheme appears lower-cased, so "FILE:" is expected as
    // "file".
    const char* logged;
} kRefused[] = {
    {"file:///etc/passwd", "scheme \"file\""},
    {"javascript:alert(document.cookie)", "scheme \"javascript\""},
    {"ftp://files.example.org/book.pdf", "scheme \"ftp\""},
    {"www.example.org/page", "no scheme"},
    {"", "no scheme"},
    {"mailto:teacher@example.org", "scheme \"mailto\""},
    {"FILE:///etc/passwd", "scheme \"file\""},
    {"http:relative/page", "no host"},
    {"https:///only-a-path", "no host"},
    {"https://example.org/\nsecond line", "control character"},
    {"https://example.org/\xC2\x85next line", "control character"},  // U+0085, a C1 control
    {"https://example.org/\xC2\x9F", "control character"},
    {"https://example.org/\x7F", "control character"},
};

}  // namespace

TEST_F(DesktopUrlOpenerTest, RefusesEverySchemeButHttpAndHttps) {
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.url);
        // Several rows share a message, so each search starts after the lines of the earlier rows.
        const auto from = log.nextSeq();
        EXPECT_FALSE(opener.open(c.url));
        EXPECT_TRUE(log.contains(c.logged, LogLevel::Warning, from)) << "expected a line naming " << c.logged;
    }
    EXPECT_TRUE(launched.empty()) << "nothing may be started for a refused URL";
}

TEST_F(DesktopUrlOpenerTest, StartsXdgOpenWithTheUrlAsOneArgument) {
    // The second URL keeps its capitals on the way out, although its scheme is matched without
    // regard to case. The third is full of shell syntax and must arrive as plain text.
    const char* urls[] = {
        "https://example.org/lesson?a=1&b=2",
        "HTTP://Example.org/page",
        "https://example.org/$(reboot);rm -rf ~ `id`",
    };
    for (const char* url : urls) EXPECT_TRUE(opener.open(url)) << url;
    ASSERT_EQ(launched.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Comparing the whole list also proves that there are exactly two arguments, so the URL
        // was not split at its spaces.
        EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", urls[i]}));
    }
}

TEST_F(DesktopUrlOpenerTest, ABrowserThatCannotStartIsReported) {
    launchResult.error = "cannot start xdg-open: No such file or directory";
    EXPECT_FALSE(opener.open("https://example.org"));
    EXPECT_TRUE(log.contains("No such file or directory", LogLevel::Error));
}

TEST(RecordingUrlOpener, RefusesLikeTheDesktopOpenerAndRecordsTheRest) {
    Log log;
    RecordingUrlOpener opener(log);
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.url);
        EXPECT_FALSE(opener.open(c.url));
        EXPECT_TRUE(log.contains(c.logged, LogLevel::Warning));
    }
    EXPECT_TRUE(opener.open("https://example.org/a"));
    // The list holds only the accepted URL, so none of the refused ones above was recorded.
    EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.org/a"});
}

TEST(ProcessLauncher, StartsWithoutWaitingAndReapsWithoutBlocking) {
    ProcessLauncher launcher;
    ASSERT_TRUE(launcher.launch({"true"}).ok());
    ASSERT_TRUE(launcher.launch({"sleep", "0.01"}).ok());
    // `true` may have ended by now, but the count is expected to drop only when reap() collects a
    // child, so it is still 2.
    EXPECT_EQ(launcher.running(), 2u);
    // reap() never blocks: call it as a frame loop would until both have exited. The deadline only
    // keeps a broken reap from hanging the suite; a loaded machine is far inside it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (launcher.running() > 0 && std::chrono::steady_clock::now() < deadline) {
        launcher.reap();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(launcher.running(), 0u);
}

TEST(ProcessLauncher, AMissingProgramIsAnError) {
    ProcessLauncher launcher;
    const LaunchResult r = launcher.launch({"arbook-no-such-program"});
    // The failure must be known when launch() returns, not later through reap(), and it leaves no
    // child to count.
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("arbook-no-such-program"), std::string::npos) << r.error;
    EXPECT_EQ(launcher.running(), 0u);
    // An empty argument list names no program and must come back as an error too.
    EXPECT_FALSE(launcher.launch({}).ok());
}
