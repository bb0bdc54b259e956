// The runner's web service: `serve PATH STATUS "BODY"`, `serve down`, `expect request`.
// Requests go through the app's real HTTP client to a real server on 127.0.0.1; the book's service
// hosts point at it. The browser build opens no socket: there the service answers through the
// in-process client that its headless platform installs, at a fixed origin, and `serve down`
// refuses connections, as a port with nothing listening does.

#include <map>
#include <mutex>
#include <optional>

#include "platform/net/FormEncoding.h"
#include "runner/ScenarioRunner.h"
#if ARBOOK_WEB
#include "backends/sim/net/InProcessHttpClient.h"
#else
#include "backends/loopback/LoopbackHttpServer.h"
#endif

namespace arbook {

namespace {

struct Reply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

// One per runner (ScenarioRunner::state), for the whole scenario. On the desktop the handler runs on
// the server thread.
struct Service {
    std::mutex mutex;
    std::map<std::string, Reply> replies;
    std::map<std::string, std::string> lastBody;  // of the last request to each path

    // The reply to a request for `path` with `body`: the one set with `serve`, else 404.
    Reply answer(const std::string& path, const std::string& body) {
        std::lock_guard lock(mutex);
        lastBody[path] = body;
        auto it = replies.find(path);
        if (it != replies.end()) return it->second;
        Reply notFound;
        notFound.status = 404;
        return notFound;
    }

    void pointHostsAt(ScenarioRunner& runner, const std::string& base) {
        for (const char* key : {"services.host", "viewcounter.host"}) {
            runner.settings().set(key, base);
            if (runner.started()) runner.app().settings().set(key, base);
        }
    }

#if ARBOOK_WEB
    static constexpr const char* kOrigin = "http://127.0.0.1:8080";
    bool listening = false;
    bool attached = false;  // serves every app the runner starts from now on

    void serveIn(App& app) {
        auto* client = dynamic_cast<InProcessHttpClient*>(app.services().find<HttpClient>());
        if (!client) throw ScenarioError("the web service needs the in-process HTTP client of the headless platform");
        client->serve(kOrigin, [this](const InProcessRequest& r) -> std::optional<InProcessReply> {
            if (!listening) return std::nullopt;
            Reply reply = answer(r.path, r.body);
            return InProcessReply{reply.status, reply.contentType, reply.body};
        });
    }

    void up(ScenarioRunner& runner) {
        listening = true;
        if (!attached) {
            attached = true;
            runner.onStart([this](App& app) { serveIn(app); });
            if (runner.started()) serveIn(runner.app());
        }
        pointHostsAt(runner, kOrigin);
    }

    // Requests now fail at network level.
    void down() { listening = false; }
#else
    std::unique_ptr<LoopbackHttpServer> server;
    std::uint16_t port = 0;

    void up(ScenarioRunner& runner) {
        if (server) return;
        LoopbackOptions options;
        options.port = port;  // the same port again after `serve down`, so hosts stay right
        std::string error;
        server = LoopbackHttpServer::start(
            [this](const LoopbackRequest& r) {
                const Reply reply = answer(r.path, r.body);
                LoopbackResponse response;
                response.status = reply.status;
                response.contentType = reply.contentType;
                response.body = reply.body;
                return response;
            },
            options, &error);
        if (!server) throw ScenarioError("the loopback web service cannot start: " + error);
        port = server->port();
        pointHostsAt(runner, "http://127.0.0.1:" + std::to_string(port));
    }

    // Requests now fail at network level: nothing listens on the port.
    void down() {
        if (server) server->stop();
        server.reset();
    }
#endif
};

}  // namespace

ARBOOK_SCENARIO_COMMAND(serve, "serve", "serve PATH STATUS \"BODY\" | serve down | serve up", 1, 3) {
    Service& s = runner.state<Service>();
    if (args.size() == 1) {
        if (args[0] == "down") return s.down();
        if (args[0] == "up") return s.up(runner);
        throw ScenarioError("usage: serve PATH STATUS \"BODY\" | serve down | serve up");
    }
    if (args.size() != 3 || args[0].empty() || args[0][0] != '/') throw ScenarioError("usage: serve PATH STATUS \"BODY\"");
    Reply reply;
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
    std::string body;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.lastBody.find(args[0]);
        if (it == s.lastBody.end()) throw ScenarioFailure("no request to " + args[0]);
        body = it->second;
    }
    const auto got = formDecodeFields(body);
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
