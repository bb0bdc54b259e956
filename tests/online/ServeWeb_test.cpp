// `arbook serve-web` as a user runs it: it names its address, serves the page with the headers a
// browser needs, and stops on SIGTERM with exit code 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RawHttp.h"

namespace arbook::online_test {
namespace {

TEST(ServeWeb, ServesThePageUntilSigterm) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("arbook-serve-web-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "site");
    fs::create_directories(dir / "book");
    for (const char* name : {"index.html", "arbook.js", "arbook.wasm"}) std::ofstream(dir / "site" / name) << name;
    std::ofstream(dir / "book/book.json") << "{}";

    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> words = {ARBOOK_EXE, "serve-web", (dir / "book").string(), "--port", "0",
                                      "--app", (dir / "site").string()};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, ARBOOK_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ASSERT_EQ(spawned, 0) << ARBOOK_EXE;
    struct Reaper {
        pid_t pid;
        int pipe;
        std::filesystem::path dir;
        ~Reaper() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
            ::close(pipe);
            std::filesystem::remove_all(dir);
        }
    } reaper{child, out[0], dir};

    // Blocks until the server listens (or has ended: then the pipe closes).
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    const std::string from = "http://127.0.0.1:";
    const auto at = line.find(from);
    ASSERT_NE(at, std::string::npos) << "first line: " << line;
    const int port = std::atoi(line.c_str() + at + from.size());
    ASSERT_GT(port, 0) << line;

    const std::string reply = test::rawExchange(static_cast<std::uint16_t>(port), "GET /arbook.wasm HTTP/1.1\r\n\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("\r\nContent-Type: application/wasm\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\r\nCross-Origin-Opener-Policy: same-origin\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\r\nCross-Origin-Embedder-Policy: require-corp\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), "arbook.wasm");
    const std::string book = test::rawExchange(static_cast<std::uint16_t>(port), "GET /book/book.json HTTP/1.1\r\n\r\n");
    EXPECT_EQ(book.substr(book.find("\r\n\r\n") + 4), "{}") << book;

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reaper.pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace arbook::online_test
