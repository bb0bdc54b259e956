// The runner's loopback web service: `serve PATH STATUS "BODY"`, `serve down`, `expect request`.
// Requests go through the app's real HTTP client to a real server on 127.0.0.1; the book's service
// hosts point at it.

#include <map>
#include <mutex>

#include "backends/loopback/LoopbackHttpServer.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string formDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view part(body.data() + start, end - start);
        const std::size_t eq = part.find('=');
        fields.emplace_back(formDecode(part.substr(0, eq)),
                            eq == std::string_view::npos ? "" : formDecode(part.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

// Lives for the whole scenario; the handler runs on the server thread.
struct Service {
    std::mutex mutex;
    std::map<std::string, LoopbackResponse> replies;
    std::map<std::string, LoopbackRequest> last;
    std::unique_ptr<LoopbackHttpServer> server;
    std::uint16_t port = 0;

    void up(ScenarioRunner& runner) {
        if (server) return;
        LoopbackOptions options;
        options.port = port;  // the same port again after `serve down`, so hosts stay right
        std::string error;
        server = LoopbackHttpServer::start(
            [this](const LoopbackRequest& r) {
                std::lock_guard lock(mutex);
                last[r.path] = r;
                auto it = replies.find(r.path);
                if (it != replies.end()) return it->second;
                LoopbackResponse notFound;
                notFound.status = 404;
                return notFound;
            },
            options, &error);
        if (!server) throw ScenarioError("the loopback web service cannot start: " + error);
        port = server->port();
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        for (const char* key : {"services.host", "viewcounter.host"}) {
            runner.settings().set(key, base);
            if (runner.started()) runner.app().settings().set(key, base);
        }
    }
};

Service& service() {
    static Service s;
    return s;
}

}  // namespace

ARBOOK_SCENARIO_COMMAND(serve, "serve", "serve PATH STATUS \"BODY\" | serve down | serve up", 1, 3) {
    Service& s = service();
    if (args.size() == 1) {
        if (args[0] == "down") {
            // Requests now fail at network level: nothing listens on the port.
            if (s.server) s.server->stop();
            s.server.reset();
            return;
        }
        if (args[0] == "up") return s.up(runner);
        throw ScenarioError("usage: serve PATH STATUS \"BODY\" | serve down | serve up");
    }
    if (args.size() != 3 || args[0].empty() || args[0][0] != '/') throw ScenarioError("usage: serve PATH STATUS \"BODY\"");
    LoopbackResponse reply;
    reply.status = intArg(args[1], "STATUS");
    reply.body = args[2];
    if (!reply.body.empty() && (reply.body[0] == '{' || reply.body[0] == '[')) reply.contentType = "application/json";
    {
        std::lock_guard lock(s.mutex);
        s.replies[args[0]] = reply;
    }
    s.up(runner);
}

ARBOOK_SCENARIO_COMMAND(expectRequest, "expect request", "expect request PATH [field=value ...]", 1, -1) {
    Service& s = service();
    LoopbackRequest request;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.last.find(args[0]);
        if (it == s.last.end()) throw ScenarioFailure("no request to " + args[0]);
        request = it->second;
    }
    const auto got = formFields(request.body);
    std::string gotText;
    for (const auto& [k, v] : got) gotText += (gotText.empty() ? "" : " ") + k + "=" + v;
    if (got.size() + 1 != args.size()) throw ScenarioFailure(gotText.empty() ? "no fields" : gotText);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos) throw ScenarioError("a field is written name=value, found \"" + args[i] + "\"");
        if (got[i - 1].first != args[i].substr(0, eq) || got[i - 1].second != args[i].substr(eq + 1))
            throw ScenarioFailure(gotText);
    }
}

}  // namespace arbook
