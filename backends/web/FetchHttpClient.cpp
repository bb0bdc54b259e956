/*
 * Runs HTTP requests as browser transfers and hands their results over at a fixed point in the
 * frame. start() lists a heap-allocated Transfer and gives the browser a pointer to it; onEnd()
 * stores the outcome there and sets done; pump() later moves that outcome into the request and
 * deletes the Transfer. The done flag decides who deletes: pump() or the destructor for finished
 * transfers, onEnd() for those whose client has gone.
 */
#include "backends/web/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpUrl.h"

namespace arbook {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "Name: value\r\n" lines, as the browser gives a reply's headers.
std::vector<HttpHeader> headerLines(std::string_view block) {
    // Splits each line at its first colon, so "Host: a:80" gives the name "Host" and the value
    // "a:80". Lines without a colon, or starting with one, are skipped; a last line without a
    // newline is still read.
    std::vector<HttpHeader> out;
    while (!block.empty()) {
        const auto end = block.find('\n');
        const std::string_view line = trimmed(block.substr(0, end));
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        out.push_back({std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1)))});
    }
    return out;
}

}  // namespace

// Shared by the client and the browser's callback. It must stay at one address until onEnd() has
// run, because the fetch holds it as a raw pointer; this is why the list stores pointers.
struct FetchHttpClient::Transfer {
    FetchHttpClient* client = nullptr;  // null once the client is gone: the transfer then only ends
    HttpRequestPtr request;
    std::string postBody;  // read by the browser while the transfer starts
    std::size_t maxBody = 0;
    bool done = false;
    // The result, taken in the browser's callback and recorded by pump().
    bool replied = false;
    int status = 0;
    std::string body;
    std::vector<HttpHeader> headers;
    std::string error;

    static void onEnd(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        // Closing a fetch that the browser has not marked done calls back once more.
        if (!t || t->done) return;
        // Set before the close below, which may enter this function again.
        t->done = true;
        // A reply of any status has readyState 4 and its status; a transfer without a reply
        // (refused, blocked by the browser, timed out) has status 0, an aborted one 65535.
        t->replied = fetch->readyState == 4 && fetch->status > 0 && fetch->status < 1000;
        if (t->replied) {
            t->status = fetch->status;
            // A body of exactly maxBody bytes is accepted. A longer one clears replied, so
            // record() fails the request even though a status arrived.
            if (fetch->numBytes > t->maxBody) {
                t->replied = false;
                t->error = "the reply is longer than " + std::to_string(t->maxBody) + " bytes";
            } else {
                t->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
                // One byte more than the header length leaves room for the terminating zero; the
                // resize then cuts the string back to the text before it.
                std::string block(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
                emscripten_fetch_get_response_headers(fetch, block.data(), block.size());
                block.resize(std::strlen(block.c_str()));
                t->headers = headerLines(block);
            }
        } else {
            t->error = fetch->statusText[0] ? std::string(fetch->statusText)
                                            : std::string("no reply (refused, blocked by the browser or timed out)");
        }
        // The results were copied out above because closing frees the fetch and its data. Clearing
        // userData first makes a repeated callback return at its first check, without touching a
        // Transfer that may be deleted below.
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        if (!t->client) delete t;
    }
};

FetchHttpClient::FetchHttpClient(Log& log, FetchHttpOptions options) : log_(log), options_(options) {}

FetchHttpClient::~FetchHttpClient() {
    for (Transfer* t : transfers_) {
        // A finished transfer gets no further callback, so it is deleted here. A running one is
        // still referenced by the browser and has to stay allocated.
        if (t->done) {
            delete t;
            continue;
        }
        t->request->fail("client shut down");
        t->client = nullptr;  // deleted by its callback
    }
}

HttpRequestPtr FetchHttpClient::get(const std::string& url) {
    return start(std::make_shared<HttpRequest>(HttpMethod::Get, url), nullptr);
}

HttpRequestPtr FetchHttpClient::postForm(const std::string& url, const FormFields& fields) {
    const std::string body = formEncode(fields);
    return start(std::make_shared<HttpRequest>(HttpMethod::Post, url, fields), &body);
}

// A null body means GET, any other pointer POST. The request is returned in both outcomes: one
// with a refused scheme has already failed and never enters transfers_, so it does not count as in
// flight.
HttpRequestPtr FetchHttpClient::start(HttpRequestPtr request, const std::string* body) {
    const std::string scheme = request->url().substr(0, request->url().find(':'));
    if (scheme != "http" && scheme != "https") {
        request->fail("only http and https are fetched");
        return request;
    }
    auto* t = new Transfer();
    t->client = this;
    t->request = request;
    t->maxBody = options_.maxReplyBytes;
    transfers_.push_back(t);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, body ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = options_.timeoutMs;
    attr.userData = t;
    attr.onsuccess = &Transfer::onEnd;
    attr.onerror = &Transfer::onEnd;
    static const char* const formHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (body) {
        // The caller's string is a local of postForm() and is gone once that returns, so the
        // request data points into the Transfer's own copy.
        t->postBody = *body;
        attr.requestHeaders = formHeaders;
        attr.requestData = t->postBody.data();
        attr.requestDataSize = t->postBody.size();
    }
    // The browser may call back at once (a URL it refuses); the transfer is listed before that.
    emscripten_fetch(&attr, request->url().c_str());
    return request;
}

void FetchHttpClient::pump() {
    // Unfinished transfers move to the front and finished ones to the back, both in the order they
    // were started. With A and C done, A B C D becomes B D A C: A is recorded before C, and the
    // erase leaves B D.
    auto finished = std::stable_partition(transfers_.begin(), transfers_.end(), [](Transfer* t) { return !t->done; });
    for (auto it = finished; it != transfers_.end(); ++it) {
        record(**it);
        delete *it;
    }
    transfers_.erase(finished, transfers_.end());
}

void FetchHttpClient::record(Transfer& t) {
    if (t.replied) {
        t.request->complete(t.status, std::move(t.body), std::move(t.headers));
        return;
    }
    // The warning is written first, since the next statement moves the error text away.
    log_.warning(std::string("http: ") + methodName(t.request->method()) + " " + urlForLog(t.request->url()) +
                 " failed: " + t.error);
    t.request->fail(std::move(t.error));
}

void FetchHttpClient::reportTo(WorkInFlight& work) {
    // Pumping before counting keeps transfers that have already ended out of the number reported.
    // The callback captures this, so the registration is held in reported_, a member of the
    // client.
    reported_ = work.add("web requests", [this] {
        pump();
        return inFlight();
    });
}

void installFetchHttp(App& app) {
    FetchHttpOptions options;
    // Nonsense falls back, as on the desktop; a day is the most any request may take.
    const double s = app.settings().getNumber("http.timeoutSeconds", 30);
    // Seconds become whole milliseconds: 2.5 gives 2500, while zero, a negative number or NaN
    // gives 30000, and anything above 86400 gives 86400000.
    options.timeoutMs = static_cast<unsigned long>(std::lround((std::isfinite(s) && s > 0 ? std::min(s, 86400.0) : 30.0) * 1000));
    const double cap = app.settings().getNumber("http.maxReplyBytes", 1 << 20);
    // A cap below 1024, or one that is not finite, falls back to 1048576 bytes; a huge one is cut
    // to 1073741824.
    options.maxReplyBytes = std::isfinite(cap) && cap >= 1024 ? static_cast<std::size_t>(std::min(cap, 1073741824.0))
                                                             : std::size_t{1} << 20;
    auto client = std::make_unique<FetchHttpClient>(app.log(), options);
    client->reportTo(app.workInFlight());
    installHttpClient(app, std::move(client));
}

}  // namespace arbook
