#include "backends/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpUrl.h"

namespace arbook {

namespace {

// libcurl's global state is set up once per process and never torn down: other clients may still be
// alive in other apps of the same process.
bool globalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    HttpRequestPtr request;
    std::string postBody;  // must outlive the transfer: libcurl reads it while sending
    std::string body;
    std::size_t maxBody = 0;  // a reply body past this many bytes aborts the transfer
    bool tooLong = false;
    std::vector<HttpHeader> headers;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // libcurl callbacks: C code calls them, so nothing may throw out of them; returning a count other
    // than the one given aborts the transfer (it then fails with a write error).
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) noexcept {
        try {
            auto* t = static_cast<Transfer*>(self);
            // A reply that never ends (or is far larger than any reply of the service) must not
            // grow without bound: past the cap the transfer ends as a failure.
            if (t->body.size() + size * count > t->maxBody) {
                t->tooLong = true;
                return 0;
            }
            t->body.append(data, size * count);
            return size * count;
        } catch (...) {
            return 0;
        }
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) noexcept {
        try {
            static_cast<Transfer*>(self)->addHeaderLine(std::string_view(data, size * count));
            return size * count;
        } catch (...) {
            return 0;
        }
    }

    void addHeaderLine(std::string_view line) {
        // A status line starts a new response (after a redirect or an interim 100): only the last
        // response's headers are kept.
        if (line.substr(0, 5) == "HTTP/") {
            headers.clear();
            return;
        }
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // An obsolete folded continuation of the previous header.
            if (!headers.empty() && !trimmed(line).empty()) {
                headers.back().value += ' ';
                headers.back().value += trimmed(line);
            }
            return;
        }
        line = trimmed(line);
        const auto colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos) return;
        headers.push_back(
            {std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1)))});
    }
};

bool CurlHttpClient::asyncNameLookups() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

CurlHttpClient::CurlHttpClient(Log& log, CurlHttpOptions options) : log_(log), options_(options) {
    if (globalInit()) multi_ = curl_multi_init();
    if (!multi_) {
        log_.error("http: libcurl could not be initialised; every request will fail");
        return;
    }
    if (!asyncNameLookups()) {
        log_.warning(
            "http: this libcurl resolves host names synchronously; a slow name lookup will stall frames");
    }
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, t] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        t->request->fail("client shut down");
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestPtr CurlHttpClient::get(const std::string& url) {
    return start(std::make_shared<HttpRequest>(HttpMethod::Get, url), nullptr);
}

HttpRequestPtr CurlHttpClient::postForm(const std::string& url, const FormFields& fields) {
    const std::string body = formEncode(fields);
    return start(std::make_shared<HttpRequest>(HttpMethod::Post, url, fields), &body);
}

HttpRequestPtr CurlHttpClient::start(HttpRequestPtr request, const std::string* body) {
    if (!multi_) {
        request->fail("libcurl is not available");
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->maxBody = options_.maxReplyBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
        request->fail("cannot create a transfer");
        return request;
    }
    CURL* e = t->easy;
    CURLcode rc = CURLE_OK;
    // Every option is checked: a libcurl that refused the protocol or TLS options must not run the
    // transfer without them.
    auto check = [&rc](CURLcode r) {
        if (rc == CURLE_OK) rc = r;
    };
    check(curl_easy_setopt(e, CURLOPT_URL, request->url().c_str()));
    check(curl_easy_setopt(e, CURLOPT_PRIVATE, t.get()));
    check(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer));
    check(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody));
    check(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
    check(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader));
    check(curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get()));
    check(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    check(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options_.maxRedirects > 0 ? 1L : 0L));
    check(curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects));
    check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    check(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs));
    check(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.timeoutMs));
    // No signals: timeouts come from the multi loop, and SIGPIPE must not reach the process.
    check(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    if (body) {
        t->postBody = *body;
        t->headerList = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        // No "Expect: 100-continue" round trip before larger bodies.
        if (t->headerList) t->headerList = curl_slist_append(t->headerList, "Expect:");
        if (!t->headerList) check(CURLE_OUT_OF_MEMORY);
        check(curl_easy_setopt(e, CURLOPT_POST, 1L));
        check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.data()));
        check(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size())));
        check(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList));
    }
    if (rc != CURLE_OK) {
        request->fail(std::string("cannot set up the transfer: ") + curl_easy_strerror(rc));
        return request;
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->fail("cannot start the transfer");
        return request;
    }
    transfers_.emplace(e, std::move(t));
    return request;
}

void CurlHttpClient::pump() {
    if (!multi_ || transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (const CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK) {
        log_.error(std::string("http: ") + curl_multi_strerror(mc));
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message is gone once its handle is removed: take what it says first.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        finish(*it->second, result);
        curl_multi_remove_handle(multi, easy);
        transfers_.erase(it);
    }
}

void CurlHttpClient::reportTo(WorkInFlight& work) {
    reported_ = work.add("web requests", [this] {
        pump();
        return inFlight();
    });
}

void CurlHttpClient::finish(Transfer& t, int result) {
    if (result == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        t.request->complete(static_cast<int>(code), std::move(t.body), std::move(t.headers));
        return;
    }
    std::string error = curl_easy_strerror(static_cast<CURLcode>(result));
    if (t.tooLong) {
        error = "the reply is longer than " + std::to_string(t.maxBody) + " bytes";
    } else if (t.errorBuffer[0] != '\0') {
        error += std::string(": ") + t.errorBuffer;
    }
    log_.warning(std::string("http: ") + methodName(t.request->method()) + " " + urlForLog(t.request->url()) +
                 " failed: " + error);
    t.request->fail(std::move(error));
}

void installCurlHttp(App& app) {
    auto ms = [&app](const char* key, double fallbackSeconds) {
        // Nonsense (zero, negative, not a number) falls back; a day is the most any request may take.
        const double s = app.settings().getNumber(key, fallbackSeconds);
        const double seconds = std::isfinite(s) && s > 0 ? std::min(s, 86400.0) : fallbackSeconds;
        return static_cast<long>(std::lround(seconds * 1000.0));
    };
    CurlHttpOptions options;
    options.connectTimeoutMs = ms("http.connectTimeoutSeconds", 10);
    options.timeoutMs = ms("http.timeoutSeconds", 30);
    options.maxReplyBytes = maxReplyBytesSetting(app.settings());
    auto client = std::make_unique<CurlHttpClient>(app.log(), options);
    client->reportTo(app.workInFlight());
    installHttpClient(app, std::move(client));
}

}  // namespace arbook
