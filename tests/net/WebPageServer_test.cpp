/*
 * Checks WebPageServer against a real folder tree: that it refuses to open on an incomplete build
 * or book, serves both with content types and cross-origin headers, and keeps requests inside the
 * two folders. Each test gets a new tree from SetUp, which TearDown deletes, and most then open
 * the server on it and pass hand-built requests straight to handle(). The last test puts the same
 * handler behind LoopbackHttpServer and compares raw response text, so the status line and headers
 * are seen as sent.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "service/WebPageServer.h"
#include "support/RawHttp.h"

using namespace arbook;
namespace fs = std::filesystem;

namespace {

// The temporary stream flushes and closes at the end of its statement, so the file is complete
// when this returns. Parent folders come first because an ofstream does not create them.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A scratch folder with a web build, a book beside it and a file outside both that must never be served.
class WebPageServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's tree.
        root = fs::temp_directory_path() / ("arbook-serve-web-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        write(root / "site/index.html", "<!doctype html><title>app</title>");
        write(root / "site/arbook.js", "var Module;");
        // The length is passed because the text starts with a zero byte: built from the bare
        // literal, the string would be empty.
        write(root / "site/arbook.wasm", std::string("\0asm\1\0\0\0", 8));
        write(root / "book/book.json", R"({"name":"b","firstScene":"S","scenes":{"S":"scenes/s.json"}})");
        write(root / "book/scenes/s.json", "{}");
        write(root / "book/media/a b.wav", "RIFF");
        write(root / "secret.txt", "do not serve");
        // The link itself lies inside the book folder and only its target lies outside, so the
        // path text alone does not show that it leads out.
        fs::create_symlink(root / "secret.txt", root / "book/link-out.txt");
    }
    void TearDown() override { fs::remove_all(root); }

    // EXPECT is used because gtest's ASSERT macros need a void function. The result can therefore
    // be null, and callers check it again before use.
    std::unique_ptr<WebPageServer> open() {
        std::string error;
        auto s = WebPageServer::open(root / "site", root / "book", error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    static LoopbackRequest get(const std::string& path, const std::string& method = "GET") {
        LoopbackRequest r;
        r.method = method;
        r.path = path;
        return r;
    }

    // The name must match exactly, case included. A missing header gives "(none)", so a comparison
    // fails with a readable value.
    static std::string header(const LoopbackResponse& r, const std::string& name) {
        for (const auto& h : r.headers) {
            if (h.name == name) return h.value;
        }
        return "(none)";
    }

    fs::path root;
};

}  // namespace

TEST_F(WebPageServerTest, AMissingBuildOrBookIsNamed) {
    std::string error;
    EXPECT_FALSE(WebPageServer::open(root / "nobuild", root / "book", error));
    EXPECT_NE(error.find("no web build in " + (root / "nobuild").string()), std::string::npos) << error;
    EXPECT_NE(error.find("index.html is missing"), std::string::npos) << error;
    EXPECT_NE(error.find("scripts/web.sh"), std::string::npos) << error;

    fs::remove(root / "site/arbook.wasm");
    EXPECT_FALSE(WebPageServer::open(root / "site", root / "book", error));
    EXPECT_NE(error.find("arbook.wasm is missing"), std::string::npos) << error;
    // Completes the build again, so that the refusals below can only come from the book.
    write(root / "site/arbook.wasm", "x");

    EXPECT_FALSE(WebPageServer::open(root / "site", root / "nobook", error));
    // The exact match also shows that open() replaces the text left in error by the calls above.
    EXPECT_EQ(error, "no book folder " + (root / "nobook").string());
    fs::remove(root / "book/book.json");
    EXPECT_FALSE(WebPageServer::open(root / "site", root / "book", error));
    EXPECT_NE(error.find("book.json is missing"), std::string::npos) << error;
}

TEST_F(WebPageServerTest, ServesTheAppAndTheBookWithTheirTypes) {
    const auto s = open();
    ASSERT_TRUE(s);
    struct Case {
        const char* path;
        const char* type;
        // A std::string, because the wasm body holds zero bytes at which a plain C string would
        // end.
        std::string body;
    } cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>app</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>app</title>"},
        {"/arbook.js", "text/javascript; charset=utf-8", "var Module;"},
        {"/arbook.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/book/book.json", "application/json", R"({"name":"b","firstScene":"S","scenes":{"S":"scenes/s.json"}})"},
        {"/book/media/a%20b.wav", "audio/wav", "RIFF"},
    };
    for (const auto& c : cases) {
        const auto r = s->handle(get(c.path));
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.contentType, c.type) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(header(r, "Cross-Origin-Opener-Policy"), "same-origin") << c.path;
        EXPECT_EQ(header(r, "Cross-Origin-Embedder-Policy"), "require-corp") << c.path;
    }
    // None of these files exist in the tree: the type comes from the name alone. "m.GLB" covers an
    // upper-case extension, and ".dat" gets the general binary type.
    for (const auto& [file, type] : std::vector<std::pair<const char*, const char*>>{
             {"m.GLB", "model/gltf-binary"}, {"m.gltf", "model/gltf+json"}, {"v.mp4", "video/mp4"},
             {"p.png", "image/png"}, {"TrackerData/Book1.dat", "application/octet-stream"}}) {
        EXPECT_EQ(WebPageServer::contentType(file), type) << file;
    }
}

TEST_F(WebPageServerTest, NothingOutsideTheServedFoldersIsReached) {
    const auto s = open();
    ASSERT_TRUE(s);
    // 403 is for paths that lead out, 400 for bad escapes or an escaped zero byte, 404 for absent
    // names and folders. Dots must be judged after decoding: "scenes/..%2f..%2fsecret.txt" becomes
    // "scenes/../../secret.txt", which climbs from book/scenes to the root. "/book//etc/passwd"
    // leaves the absolute "/etc/passwd", and std::filesystem drops the folder in front when an
    // absolute path is joined to it.
    struct Case {
        const char* path;
        int status;
    } cases[] = {
        {"/../secret.txt", 403},
        {"/book/../secret.txt", 403},
        {"/book/../../secret.txt", 403},
        {"/%2e%2e/secret.txt", 403},
        {"/book/%2E%2E/secret.txt", 403},
        {"/book/scenes/..%2f..%2fsecret.txt", 403},
        {"/book/link-out.txt", 403},
        {"//etc/passwd", 403},
        {"/book//etc/passwd", 403},
        {"/book/%00", 400},
        {"/book/%zz", 400},
        {"/book/%4", 400},
        {"/book/nosuch.json", 404},
        {"/book/scenes", 404},
        {"/book/", 404},
        {"/secret.txt", 404},
    };
    for (const auto& c : cases) {
        const auto r = s->handle(get(c.path));
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body.find("do not serve"), std::string::npos) << c.path;
        EXPECT_EQ(header(r, "Cross-Origin-Embedder-Policy"), "require-corp") << c.path;
    }
}

TEST_F(WebPageServerTest, OnlyGetAndHeadAreAnswered) {
    const auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->handle(get("/arbook.js", "HEAD")).status, 200);
    const auto post = s->handle(get("/arbook.js", "POST"));
    EXPECT_EQ(post.status, 405);
    // HTTP requires a 405 reply to list the allowed methods in this header.
    EXPECT_EQ(header(post, "Allow"), "GET, HEAD");
    EXPECT_EQ(s->handle(get("/book/book.json", "PUT")).status, 405);
}

TEST_F(WebPageServerTest, ListsTheBooksFilesThatItServes) {
    const auto s = open();
    ASSERT_TRUE(s);
    const auto r = s->handle(get("/book-files.json"));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "application/json");
    const auto list = nlohmann::json::parse(r.body);
    std::vector<std::pair<std::string, std::uint64_t>> files;
    // Copied into a vector so that the order is compared too: paths are relative to the book
    // folder, sorted and not percent-escaped.
    for (const auto& f : list["files"]) files.emplace_back(f["path"].get<std::string>(), f["size"].get<std::uint64_t>());
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"book.json", fs::file_size(root / "book/book.json")}, {"media/a b.wav", 4}, {"scenes/s.json", 2}};
    EXPECT_EQ(files, expected);  // the link that leads out is not listed
    // The total is the sum of the listed sizes: 60 bytes of book.json, 4 of "RIFF" and 2 of "{}"
    // make 66.
    EXPECT_EQ(list["bytes"].get<std::uint64_t>(), expected[0].second + 4 + 2);
}

TEST_F(WebPageServerTest, AnswersOverHttpAsTheBrowserSeesIt) {
    const auto pages = open();
    ASSERT_TRUE(pages);
    LoopbackOptions listen;
    listen.connectionThreads = 2;
    // The lambda keeps only this reference, so pages must outlive the server. It is declared first
    // and is therefore destroyed last.
    const WebPageServer& handler = *pages;
    auto server = LoopbackHttpServer::start([&handler](const LoopbackRequest& r) { return handler.handle(r); }, listen);
    ASSERT_TRUE(server);
    // Sent as is: a browser or curl would tidy the dots away before sending.
    const std::string climbing = test::rawExchange(server->port(), "GET /book/../secret.txt HTTP/1.1\r\nHost: x\r\n\r\n");
    // rfind with position 0 can match only at the start, which makes this a "begins with" check.
    EXPECT_EQ(climbing.rfind("HTTP/1.1 403 ", 0), 0u) << climbing;
    EXPECT_EQ(climbing.find("do not serve"), std::string::npos);
    const std::string wasm = test::rawExchange(server->port(), "GET /arbook.wasm HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(wasm.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << wasm;
    EXPECT_NE(wasm.find("\r\nContent-Type: application/wasm\r\n"), std::string::npos) << wasm;
    EXPECT_NE(wasm.find("\r\nCross-Origin-Opener-Policy: same-origin\r\n"), std::string::npos) << wasm;
    EXPECT_NE(wasm.find("\r\nCross-Origin-Embedder-Policy: require-corp\r\n"), std::string::npos) << wasm;
    // The body starts after the blank line, four bytes past the start of "\r\n\r\n".
    EXPECT_EQ(wasm.substr(wasm.find("\r\n\r\n") + 4), std::string("\0asm\1\0\0\0", 8));
}
