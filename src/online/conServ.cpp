/*
 * Sends requests through the app's HTTP client and reports back when they finish. GET() and POST()
 * both go through send(), wait, and then call back. They take their arguments by value because a
 * routine outlives the call that made it.
 */
#include "online/conServ.h"

#include <memory>
#include <utility>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpUrl.h"

namespace arbook {

HttpRequestPtr conServ::send(App& app, HttpMethod method, const std::string& url, const FormFields& post) {
    if (url.empty()) {
        // Failed requests are returned as objects, not null, so the routines can wait on them and
        // hand them over like others.
        auto request = std::make_shared<HttpRequest>(method, url, post);
        request->fail("no service host configured");
        return request;
    }
    HttpClient* client = app.services().find<HttpClient>();
    if (!client) {
        app.log().error("conServ: no HTTP client; the request to " + urlForLog(url) + " is not sent");
        auto request = std::make_shared<HttpRequest>(method, url, post);
        request->fail("no HTTP client");
        return request;
    }
    return method == HttpMethod::Get ? client->get(url) : client->postForm(url, post);
}

Routine conServ::GET(App& app, std::string url, Callback callback) {
    HttpRequestPtr request = send(app, HttpMethod::Get, url);
    co_await waitFor(request);
    // An empty callback is allowed; the outcome is then dropped.
    if (callback) callback(*request);
}

Routine conServ::POST(App& app, std::string url, FormFields post, Callback callback) {
    HttpRequestPtr request = send(app, HttpMethod::Post, url, post);
    co_await waitFor(request);
    if (callback) callback(*request);
}

}  // namespace arbook
