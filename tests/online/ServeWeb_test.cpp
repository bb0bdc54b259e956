// `arbook serve-web` as a user runs it: it names its address, serves the page with the headers a
// browser needs, and stops on SIGTERM with exit code 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/RawHttp.h"
#include "support/ServingProcess.h"

namespace arbook::online_test {
namespace {

TEST(ServeWeb, ServesThePageUntilSigterm) {
    namespace fs = std::filesystem;
    // The process id in the name keeps runs at the same time apart, and the directory is cleared
    // first in case an earlier process with the same id left one behind.
    const fs::path dir = fs::temp_directory_path() / ("arbook-serve-web-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "site");
    fs::create_directories(dir / "book");
    // Each file holds its own name as its content, so the body of a reply tells which file was
    // served. The temporary streams close at the end of their statement, so the files are complete
    // before the server starts.
    for (const char* name : {"index.html", "arbook.js", "arbook.wasm"}) std::ofstream(dir / "site" / name) << name;
    std::ofstream(dir / "book/book.json") << "{}";

    // Declared before the server and so destroyed after it: the directory outlives the
    // ServingProcess object, also when an ASSERT leaves the test early.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{dir};
    // Port 0 asks the system for a free port, so the number actually used has to be read back from
    // the process.
    test::ServingProcess server(ARBOOK_EXE, {"serve-web", (dir / "book").string(), "--port", "0", "--app",
                                             (dir / "site").string()});
    ASSERT_TRUE(server.started()) << ARBOOK_EXE;
    const int port = server.port();
    ASSERT_GT(port, 0) << "first line: " << server.firstLine();

    const std::string reply = test::rawExchange(static_cast<std::uint16_t>(port), "GET /arbook.wasm HTTP/1.1\r\n\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("\r\nContent-Type: application/wasm\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\r\nCross-Origin-Opener-Policy: same-origin\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\r\nCross-Origin-Embedder-Policy: require-corp\r\n"), std::string::npos) << reply;
    // The body starts four characters after the start of the blank line that ends the headers.
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), "arbook.wasm");
    const std::string book = test::rawExchange(static_cast<std::uint16_t>(port), "GET /book/book.json HTTP/1.1\r\n\r\n");
    EXPECT_EQ(book.substr(book.find("\r\n\r\n") + 4), "{}") << book;

    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace arbook::online_test
