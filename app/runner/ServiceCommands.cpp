// The runner's loopback web service: `serve PATH STATUS "BODY"`, `serve down`, `expect request`.
// Requests go through the app's real HTTP client to a real server on 127.0.0.1; the book's service
// hosts point at it.

#include <map>
#include <mutex>

#include "backends/loopback/LoopbackHttpServer.h"
#include "platform/net/FormEncoding.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

// One per runner (ScenarioRunner::state), for the whole scenario; the handler runs on the server thread.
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

}  // namespace

ARBOOK_SCENARIO_COMMAND(serve, "serve", "serve PATH STATUS \"BODY\" | serve down | serve up", 1, 3) {
    Service& s = runner.state<Service>();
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
    Service& s = runner.state<Service>();
    LoopbackRequest request;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.last.find(args[0]);
        if (it == s.last.end()) throw ScenarioFailure("no request to " + args[0]);
        request = it->second;
    }
    const auto got = formDecodeFields(request.body);
    std::string gotText;
    for (const auto& f : got) gotText += (gotText.empty() ? "" : " ") + f.name + "=" + f.value;
    if (got.size() + 1 != args.size()) throw ScenarioFailure(gotText.empty() ? "no fields" : gotText);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos) throw ScenarioError("a field is written name=value, found \"" + args[i] + "\"");
        if (got[i - 1].name != args[i].substr(0, eq) || got[i - 1].value != args[i].substr(eq + 1))
            throw ScenarioFailure(gotText);
    }
}

}  // namespace arbook
