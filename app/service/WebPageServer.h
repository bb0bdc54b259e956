#pragma once
// `arbook serve-web BOOK`: serves the browser build of the app and one book to a browser on this
// machine. The page is cross-origin isolated (Cross-Origin-Opener-Policy: same-origin and
// Cross-Origin-Embedder-Policy: require-corp on every reply), which a browser demands before it lets
// a page share memory between threads.
//
//   /                  the app's index.html; /NAME: the file NAME of the app's folder
//   /book/PATH         the file PATH of the book's folder
//   /book-files.json   every file of the book with its size, for the page to load before it starts
//
// Only GET and HEAD are answered. A path is percent-decoded, then refused (403) when it would climb
// out of its folder ("..", a NUL, a link that leads outside); folders are never listed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backends/loopback/LoopbackHttpServer.h"

namespace arbook {

struct ServeWebOptions {
    std::filesystem::path book;                 // the book's folder
    std::filesystem::path app = "build/web/site";  // the web build's page: index.html, arbook.js, arbook.wasm
    std::uint16_t port = 8000;                  // 0: any free port
};

class WebPageServer {
public:
    // Checks that `app` holds a web build (index.html, arbook.js and arbook.wasm) and that `book` is a
    // folder with a book.json; nullptr with the reason in `error` when not.
    static std::unique_ptr<WebPageServer> open(const std::filesystem::path& app, const std::filesystem::path& book,
                                               std::string& error);

    // Answers one request; may be called from several threads at once.
    LoopbackResponse handle(const LoopbackRequest& request) const;

    // The Content-Type of a file, by its extension ("application/wasm" for .wasm; unknown ones are
    // "application/octet-stream").
    static std::string contentType(const std::filesystem::path& file);

private:
    WebPageServer(std::filesystem::path app, std::filesystem::path book) : app_(std::move(app)), book_(std::move(book)) {}
    LoopbackResponse file(const std::filesystem::path& root, std::string_view relative) const;
    LoopbackResponse bookFiles() const;

    std::filesystem::path app_;   // canonical
    std::filesystem::path book_;  // canonical
};

// Serves `options` on 127.0.0.1 until SIGINT or SIGTERM; returns the process exit code (0 after a
// signal, 1 when the build or book is missing or the port cannot be bound).
int runServeWeb(const ServeWebOptions& options);

}  // namespace arbook
