/*
 * Answers GET and HEAD requests with files from two folders, the web build and one book, plus a
 * generated JSON list of the book's files. Opening the server resolves both folders to canonical
 * paths and checks that the needed files exist; later containment checks compare against those
 * canonical paths. A request is percent-decoded first, then routed by its prefix, then checked and
 * read from disk afresh, with nothing cached between requests. Handling changes no member, so
 * connection threads share one object without a lock. The run function keeps the page object alive
 * around the HTTP server and blocks until a stop signal.
 */
#include "service/WebPageServer.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "service/StopSignals.h"

namespace arbook {

namespace fs = std::filesystem;

namespace {

// The headers of every reply: cross-origin isolation (threads, SharedArrayBuffer) and no caching, so
// a rebuilt app or an edited book is what the next reload shows.
std::vector<HttpHeader> pageHeaders() {
    return {{"Cross-Origin-Opener-Policy", "same-origin"},
            {"Cross-Origin-Embedder-Policy", "require-corp"},
            {"Cache-Control", "no-cache"}};
}

// Every reply here is built through this function, so errors carry the isolation headers too; a
// caller may append more headers afterwards, as the 405 does with Allow.
LoopbackResponse reply(int status, std::string body, std::string contentType = "text/plain; charset=utf-8") {
    LoopbackResponse r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    r.headers = pageHeaders();
    return r;
}

// Returns the digit's value from 0 to 15, or -1 for a character that is not a hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A URL path percent-decoded ("+" stays "+" in a path); nullopt for a malformed escape or a NUL.
std::optional<std::string> percentDecoded(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Both digits must lie inside the string: "%41" has size 3 and decodes to 4 * 16 + 1 =
            // 65, "A", while "%4" has size 2 and is refused.
            if (i + 2 >= path.size()) return std::nullopt;
            const int hi = hexDigit(path[i + 1]);
            const int lo = hexDigit(path[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            // Skips the two digits, so decoding happens once: "%252e" becomes the literal text
            // "%2e", not a dot.
            i += 2;
        }
        // Tested after decoding, so "%00" is caught as well as a raw NUL, which would cut the path
        // short in file system calls that take C strings.
        if (c == '\0') return std::nullopt;
        out += c;
    }
    return out;
}

// Whether `path` (canonical) is `root` (canonical) or inside it.
bool within(const fs::path& path, const fs::path& root) {
    // Compares whole path components instead of characters: "/srv/book2" is not within
    // "/srv/book", although the string begins with it. A path shorter than the root runs out first
    // and is refused.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// The folder's canonical path when it exists; else nullopt.
std::optional<fs::path> canonicalFolder(const fs::path& dir) {
    std::error_code ec;
    // The error_code overload reports a missing folder through `ec` instead of throwing.
    fs::path c = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(c, ec)) return std::nullopt;
    return c;
}

}  // namespace

std::unique_ptr<WebPageServer> WebPageServer::open(const fs::path& app, const fs::path& book, std::string& error) {
    const auto appDir = canonicalFolder(app);
    std::error_code ec;
    std::string missing;
    for (const char* name : {"index.html", "arbook.js", "arbook.wasm"}) {
        // When the folder itself does not exist, the first test short-circuits before the
        // dereference, and index.html is the name reported as missing.
        if (!appDir || !fs::is_regular_file(*appDir / name, ec)) {
            missing = name;
            break;
        }
    }
    if (!missing.empty()) {
        error = "no web build in " + app.string() + " (" + missing +
                " is missing): build it with scripts/web.sh, or name its folder with --app";
        return nullptr;
    }
    const auto bookDir = canonicalFolder(book);
    if (!bookDir) {
        error = "no book folder " + book.string();
        return nullptr;
    }
    if (!fs::is_regular_file(*bookDir / "book.json", ec)) {
        error = "no book in " + book.string() + " (book.json is missing)";
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. Both optionals are known to
    // hold a value here.
    return std::unique_ptr<WebPageServer>(new WebPageServer(*appDir, *bookDir));
}

std::string WebPageServer::contentType(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".gltf", "model/gltf+json"},
        {".glb", "model/gltf-binary"},
        {".mp4", "video/mp4"},
        {".webm", "video/webm"},
        {".ogv", "video/ogg"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff2", "font/woff2"},
    };
    std::string ext = file.extension().string();
    // Lowers ASCII letters only, independent of the locale, so "COVER.PNG" finds ".png".
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

LoopbackResponse WebPageServer::handle(const LoopbackRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        LoopbackResponse r = reply(405, "only GET and HEAD are served\n");
        r.headers.push_back({"Allow", "GET, HEAD"});
        return r;
    }
    // Decoding comes before routing and the checks in file(), so "%2e%2e" is seen there as "..".
    const auto path = percentDecoded(request.path);
    if (!path || path->empty() || path->front() != '/') return reply(400, "bad path\n");
    // Matched ahead of the app's folder, so a file of this name there is not served.
    if (*path == "/book-files.json") return bookFiles();
    // Drops the 6 characters of "/book/": "/book/pages/1.png" asks for "pages/1.png". A bare
    // "/book" does not match and is looked up in the app's folder.
    if (path->rfind("/book/", 0) == 0) return file(book_, std::string_view(*path).substr(6));
    if (*path == "/") return file(app_, "index.html");
    return file(app_, std::string_view(*path).substr(1));
}

LoopbackResponse WebPageServer::file(const fs::path& root, std::string_view relative) const {
    // Refused before the file system is asked anything: a path that climbs, whatever lies there.
    for (std::size_t start = 0; start <= relative.size();) {
        const auto end = relative.find('/', start);
        const auto part = relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Only a component that is exactly ".." is refused; a name such as "a..b" passes.
        if (part == "..") return reply(403, "path climbs out of the served folder\n");
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Joining an absolute path with operator/ discards the root, so "/book//x", which arrives here
    // as "/x", must be stopped before the join below.
    if (!relative.empty() && relative.front() == '/') return reply(403, "path leads out of the served folder\n");
    if (relative.empty()) return reply(404, "not found\n");
    std::error_code ec;
    // Resolves links and fails for a path that does not exist; the containment test needs this
    // resolved form, because the joined path would still look as if it were inside the root.
    const fs::path target = fs::canonical(root / fs::path(std::string(relative)), ec);
    if (ec) return reply(404, "not found\n");
    // A link inside the folder that leads out of it.
    if (!within(target, root)) return reply(403, "path leads out of the served folder\n");
    // A folder ends here as 404, so it is neither listed nor redirected to an index page.
    if (!fs::is_regular_file(target, ec)) return reply(404, "not found\n");
    std::ifstream in(target, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    // A file that could not be opened has failbit without eofbit and gives 500. An empty file sets
    // failbit on `body`, not on `in`, so it is still answered with 200.
    if (!in && !in.eof()) return reply(500, "cannot read the file\n");
    return reply(200, std::move(body).str(), contentType(target));
}

LoopbackResponse WebPageServer::bookFiles() const {
    nlohmann::json files = nlohmann::json::array();
    std::error_code ec;
    std::uintmax_t total = 0;
    for (auto it = fs::recursive_directory_iterator(book_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Separate from `ec`: a problem with one entry only skips that entry, while an error of
        // the walk itself ends the loop and fails the whole listing.
        std::error_code fileEc;
        const fs::path real = fs::canonical(it->path(), fileEc);
        // Only what a request for it would be given: regular files inside the book.
        if (fileEc || !within(real, book_) || !fs::is_regular_file(real, fileEc)) continue;
        const auto size = fs::file_size(real, fileEc);
        if (fileEc) continue;
        // Relative to the book with forward slashes on every platform, which is the form that
        // follows "/book/" in a request.
        files.push_back({{"path", fs::relative(it->path(), book_).generic_string()}, {"size", size}});
        total += size;
    }
    // Checked after the loop, so a walk that broke off part way is not sent as if it were the
    // complete list.
    if (ec) return reply(500, "cannot list the book: " + ec.message() + "\n");
    // Directory iteration has no specified order; sorting by path keeps the reply stable between
    // requests.
    std::sort(files.begin(), files.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["path"] < b["path"]; });
    const nlohmann::json body = {{"book", book_.filename().string()}, {"bytes", total}, {"files", std::move(files)}};
    return reply(200, body.dump(), "application/json");
}

int runServeWeb(const ServeWebOptions& options) {
    std::string error;
    const auto pages = WebPageServer::open(options.app, options.book, error);
    if (!pages) {
        std::cerr << "arbook serve-web: " << error << "\n";
        return 1;
    }
    LoopbackOptions listen;
    listen.address = "127.0.0.1";
    listen.port = options.port;
    listen.connectionThreads = 8;
    // Nothing is uploaded to the page server; a small body is read only to answer its method (405).
    listen.maxBodyBytes = 64 * 1024;
    // Declared before the server starts, so Ctrl-C during start-up is already recorded and wait()
    // returns at once.
    StopSignals stop;
    const WebPageServer& handler = *pages;
    // The lambda holds a reference into `pages`, which must therefore outlive the server; being
    // declared earlier, it is destroyed later.
    auto server = LoopbackHttpServer::start([&handler](const LoopbackRequest& r) { return handler.handle(r); },
                                            listen, &error);
    if (!server) {
        std::cerr << "arbook serve-web: " << error << "\n";
        return 1;
    }
    std::cout << "arbook serve-web: " << server->url("/") << " serves the app from " << options.app.string()
              << " and the book " << options.book.string() << "; Ctrl-C stops it" << std::endl;
    stop.wait();
    server->stop();
    std::cout << "arbook serve-web stopped" << std::endl;
    return 0;
}

}  // namespace arbook
