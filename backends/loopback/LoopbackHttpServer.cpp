/*
 * Serves one HTTP/1.x request per connection, on a loopback address unless the options allow
 * another. start() binds and launches the threads; run() accepts connections and either serves
 * them itself or queues them for the workers. serve() reads and parses the request, calls the
 * handler and passes the answer to respond(). The threads share the queue, guarded by queueMutex_,
 * and the wake pipe, whose byte ends their polls once stop() is called. stop() joins the listening
 * thread before the workers, so nothing is queued after its final sweep.
 */
#include "backends/loopback/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

namespace arbook {

namespace {

// ASCII only and independent of the locale, which is what header names need.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Used for the status line and, when parseHead() refuses a request, as the text of the reply; a
// code not listed gets a neutral word.
const char* reasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// What the head of a request says; `status` is 0 when it can be served, else the error to answer.
struct Head {
    int status = 0;
    LoopbackRequest request;
    std::size_t contentLength = 0;
    bool expectContinue = false;
};

// Takes the head without its closing blank line and stops at the first fault with `status` set, so
// the rest of the result may then be incomplete.
Head parseHead(std::string_view head, std::size_t maxBody) {
    Head h;
    auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto sp1 = requestLine.find(' ');
    // Without a first space sp2 becomes npos too, so one test below covers both missing spaces.
    const auto sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    // Exactly two spaces, with a method and a target that are not empty: "GET /a?x=1 HTTP/1.1"
    // gives sp1 = 3 and sp2 = 10.
    if (sp2 == std::string_view::npos || requestLine.find(' ', sp2 + 1) != std::string_view::npos ||
        requestLine.substr(sp2 + 1, 7) != "HTTP/1." || sp1 == 0 || sp2 == sp1 + 1) {
        h.status = 400;
        return h;
    }
    h.request.method = std::string(requestLine.substr(0, sp1));
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const auto q = target.find('?');
    // With no '?' q is npos and the path is the whole target. "/a?x=1" splits into "/a" and "x=1";
    // percent escapes are left as they came.
    h.request.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) h.request.query = std::string(target.substr(q + 1));

    bool haveLength = false;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        lineEnd = rest.find("\r\n");
        const std::string_view line = rest.substr(0, lineEnd);
        rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 2);
        if (line.empty()) continue;
        const auto colon = line.find(':');
        // A line that starts with a blank would continue the header before it; such folding is
        // refused rather than joined.
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') {
            h.status = 400;
            return h;
        }
        HttpHeader header{std::string(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1)))};
        if (sameIgnoringCase(header.name, "Content-Length")) {
            std::size_t n = 0;
            // At most 15 digits keeps n below 10^15, which a 64-bit size_t holds; longer values
            // are answered as too large without being computed.
            if (header.value.empty() || header.value.size() > 15) {
                h.status = header.value.size() > 15 ? 413 : 400;
                return h;
            }
            for (const char c : header.value) {
                if (c < '0' || c > '9') {
                    h.status = 400;
                    return h;
                }
                n = n * 10 + static_cast<std::size_t>(c - '0');
            }
            // Two lengths that disagree make the body's end ambiguous.
            if (haveLength && n != h.contentLength) {
                h.status = 400;
                return h;
            }
            haveLength = true;
            h.contentLength = n;
        } else if (sameIgnoringCase(header.name, "Transfer-Encoding")) {
            // Only bodies with an announced length are read here; a chunked one would be taken for
            // raw bytes, so it is refused.
            h.status = 501;
            return h;
        } else if (sameIgnoringCase(header.name, "Expect") &&
                   sameIgnoringCase(header.value, "100-continue")) {
            h.expectContinue = true;
        }
        h.request.headers.push_back(std::move(header));
    }
    // Compared only after all the lines, so a malformed header further down is answered with 400
    // rather than 413.
    if (h.contentLength > maxBody) h.status = 413;
    return h;
}

// False as soon as the first bytes cannot begin a request line ("METHOD "), so that a client that
// speaks something else (a TLS handshake ...) is answered at once instead of waiting for a head.
bool plausibleStart(std::string_view received) {
    // "GET" without its space yet still passes, while a TLS handshake fails on its first byte,
    // 0x16. Lower-case letters fail as well.
    for (std::size_t i = 0; i < received.size(); ++i) {
        const char c = received[i];
        if (c == ' ') return i > 0;
        if (!((c >= 'A' && c <= 'Z') || c == '-' || c == '_')) return false;
    }
    // An empty buffer passes, so that serve() goes on to its first read; 33 bytes without a space
    // are too long for a method.
    return received.size() <= 32;
}

// Expects AF_INET or AF_INET6, as start() sets it. For IPv4 the whole block whose first octet is
// 127 counts, for IPv6 just the one loopback address.
bool isLoopback(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
}

}  // namespace

// The first header of that name wins. The pointer leads into `headers` and holds only while that
// vector is unchanged.
const std::string* LoopbackRequest::header(std::string_view name) const {
    for (const auto& h : headers) {
        if (sameIgnoringCase(h.name, name)) return &h.value;
    }
    return nullptr;
}

LoopbackHttpServer::LoopbackHttpServer(LoopbackHandler handler, LoopbackOptions options)
    : handler_(std::move(handler)), options_(std::move(options)) {}

// Returns a server that is already listening, or nullptr with the reason in `error` if one was
// given. A failure after the object is made lets its destructor close the descriptors obtained so
// far.
std::unique_ptr<LoopbackHttpServer> LoopbackHttpServer::start(LoopbackHandler handler,
                                                              LoopbackOptions options, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<LoopbackHttpServer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    sockaddr_storage addr{};
    socklen_t addrLen = 0;
    std::string host = options.address;
    // inet_pton takes numeric addresses only, so a host name ends in the error below and no lookup
    // is made.
    if (inet_pton(AF_INET, options.address.c_str(), &reinterpret_cast<sockaddr_in&>(addr).sin_addr) == 1) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(addr);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(options.port);
        addrLen = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, options.address.c_str(),
                         &reinterpret_cast<sockaddr_in6&>(addr).sin6_addr) == 1) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(addr);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(options.port);
        addrLen = sizeof(sockaddr_in6);
        // In a URL an IPv6 address needs brackets, or its colons would run into the one before the
        // port.
        host = "[" + options.address + "]";
    } else {
        return fail("\"" + options.address + "\" is not a numeric IPv4 or IPv6 address");
    }
    if (!isLoopback(addr) && !options.allowNonLoopback) {
        return fail("refusing to listen on " + options.address + ": not a loopback address");
    }

    // `options` is moved from here on; the messages below read s->options_ instead.
    std::unique_ptr<LoopbackHttpServer> s(new LoopbackHttpServer(std::move(handler), std::move(options)));
    s->host_ = std::move(host);
    s->listenFd_ = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s->listenFd_ < 0) return fail(std::string("socket: ") + std::strerror(errno));
    // Lets a restarted server bind its port while connections of the earlier run still linger in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(s->listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(s->listenFd_, reinterpret_cast<sockaddr*>(&addr), addrLen) != 0) {
        return fail("cannot bind " + s->options_.address + ":" + std::to_string(s->options_.port) + ": " +
                    std::strerror(errno));
    }
    if (::listen(s->listenFd_, 16) != 0) return fail(std::string("listen: ") + std::strerror(errno));
    // With port 0 the system chooses a free one, so the port that url() reports is read back from
    // the socket.
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    ::getsockname(s->listenFd_, reinterpret_cast<sockaddr*>(&bound), &boundLen);
    s->port_ = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(bound).sin_port
                                                : reinterpret_cast<sockaddr_in6&>(bound).sin6_port);
    int wake[2];
    // The pipe must exist before the threads start, since run(), readMore() and sendAll() poll it.
    if (::pipe2(wake, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    s->wakeRead_ = wake[0];
    s->wakeWrite_ = wake[1];
    // Several at once: the listening thread only accepts and hands connections to this many workers.
    const std::size_t workers = s->options_.connectionThreads > 1 ? s->options_.connectionThreads : 0;
    // Filled before the listening thread starts, because run() reads workers_ without a lock. With
    // connectionThreads at 0 or 1 it stays empty and the listening thread serves.
    for (std::size_t i = 0; i < workers; ++i) {
        s->workers_.emplace_back([raw = s.get()] { raw->work(); });
    }
    // The raw pointer stays valid because the destructor joins every thread before the members go.
    s->thread_ = std::thread([raw = s.get()] { raw->run(); });
    return s;
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Joining comes first: a descriptor closed under a running thread could be reused by the
    // system for something else.
    stop();
    for (int fd : {listenFd_, wakeRead_, wakeWrite_}) {
        if (fd >= 0) ::close(fd);
    }
}

void LoopbackHttpServer::stop() {
    // Only the first call does the work, so the destructor's call after an explicit stop() returns
    // here. Call it from a thread other than the server's own, since it joins them.
    if (stopping_.exchange(true)) return;
    if (wakeWrite_ >= 0) {
        // The byte is never read back, so the pipe stays readable and wakes each thread that polls
        // it, now or later.
        const char b = 1;
        [[maybe_unused]] const auto n = ::write(wakeWrite_, &b, 1);
    }
    if (thread_.joinable()) thread_.join();
    {
        // Without the lock, a worker that had just seen stopping_ false but was not yet waiting
        // could miss the notification and sleep on, and the join below would hang.
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued_.notify_all();
    }
    for (auto& w : workers_) {
        if (w.joinable()) w.join();
    }
    // Connections accepted but not reached by a worker are closed unanswered.
    for (int fd : waiting_) ::close(fd);
    waiting_.clear();
}

// `path` is appended as it is, so it should begin with '/'.
std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://" + host_ + ":" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::run() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the listening socket, so a stop wins over a connection that arrives at
        // the same moment.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Without workers, connections are served one after another here; later ones wait in the
        // socket's backlog meanwhile.
        if (workers_.empty()) {
            serve(fd);
            ::close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(queueMutex_);
        waiting_.push_back(fd);
        queued_.notify_one();
    }
}

void LoopbackHttpServer::work() {
    for (;;) {
        int fd = -1;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopping wins over queued connections; those still in waiting_ are left for stop()
            // to close.
            if (stopping_) return;
            fd = waiting_.front();
            waiting_.pop_front();
        }
        // Runs after the lock is released, so a slow client or handler holds up neither the
        // listening thread nor the other workers.
        serve(fd);
        ::close(fd);
    }
}

// Waits for data and appends one chunk of at most 16 KiB to `buffer`. False means the connection
// is to be dropped: the client closed it, an error occurred, nothing came within ioTimeoutMs or
// the server is stopping. The timeout counts anew for each wait.
bool LoopbackHttpServer::readMore(int fd, std::string& buffer) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int r;
    do {
        r = ::poll(fds, 2, options_.ioTimeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0 || fds[1].revents != 0) return false;
    char chunk[16 * 1024];
    const auto n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// Sends all of `data`, in as many pieces as the socket takes, and gives up under the same
// conditions as readMore().
bool LoopbackHttpServer::sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
        const int r = ::poll(fds, 2, options_.ioTimeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || fds[1].revents != 0) return false;
        // MSG_NOSIGNAL: a client that went away must not raise SIGPIPE in the whole process.
        const auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            // The socket can refuse data even after poll reported room; the loop then goes back to
            // waiting.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        // A send may take only part: if 4000 of 10000 bytes went out, the next round offers the
        // remaining 6000.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Handles one connection from first byte to reply; the caller closes `fd`. When reading fails, it
// returns without an answer.
void LoopbackHttpServer::serve(int fd) {
    std::string buffer;
    std::size_t headEnd;
    // Searches the whole buffer each time, so a blank line split between two reads is still found.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > options_.maxHeaderBytes) {
            respond(fd, nullptr, {431, "text/plain; charset=utf-8", "request head too large\n"});
            return;
        }
        if (!plausibleStart(buffer)) {
            respond(fd, nullptr, {400, "text/plain; charset=utf-8", "not an HTTP request\n"});
            return;
        }
        if (!readMore(fd, buffer)) return;
    }
    // The loop ends as soon as the blank line is there, even if that read went past the limit:
    // with a limit of 8192, a buffer of 8000 bytes may grow by 16384 and hold its end at 9000.
    if (headEnd > options_.maxHeaderBytes) {
        respond(fd, nullptr, {431, "text/plain; charset=utf-8", "request head too large\n"});
        return;
    }
    Head head = parseHead(std::string_view(buffer).substr(0, headEnd), options_.maxBodyBytes);
    if (head.status != 0) {
        respond(fd, nullptr,
                {head.status, "text/plain; charset=utf-8", std::string(reasonPhrase(head.status)) + "\n"});
        return;
    }
    // Skips the four bytes of the blank line; the reads for the head may already have brought part
    // or all of the body.
    std::string body = buffer.substr(headEnd + 4);
    // Such a client may hold its body back until it is told to continue; if the body is already
    // here, the interim reply is left out.
    if (head.expectContinue && body.size() < head.contentLength &&
        !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    // parseHead() has held contentLength to maxBodyBytes, which bounds this loop; the last read
    // may go beyond the length.
    while (body.size() < head.contentLength) {
        if (!readMore(fd, body)) return;
    }
    // Anything after the announced length is not part of this request; with one request per
    // connection it is dropped.
    body.resize(head.contentLength);
    head.request.body = std::move(body);

    LoopbackResponse response;
    // An exception that left the thread's function would end the whole process, so whatever the
    // handler throws becomes a 500 reply.
    try {
        response = handler_ ? handler_(head.request) : LoopbackResponse{404, "text/plain; charset=utf-8", ""};
    } catch (const std::exception& e) {
        response = {500, "text/plain; charset=utf-8", std::string("handler failed: ") + e.what() + "\n"};
    } catch (...) {
        response = {500, "text/plain; charset=utf-8", "handler failed\n"};
    }
    respond(fd, &head.request, response);
}

// `request` is null when the head could not be used; the reply then carries its body, as the
// method is not known. served_ counts each answer before it is sent, errors included.
void LoopbackHttpServer::respond(int fd, const LoopbackRequest* request, const LoopbackResponse& response) {
    ++served_;
    const bool head = request && request->method == "HEAD";
    std::string out =
        "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.empty()) out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& h : response.headers) {
        // Header text with line breaks would split the reply; such headers are left out.
        if (h.name.find_first_of("\r\n:") != std::string::npos ||
            h.value.find_first_of("\r\n") != std::string::npos)
            continue;
        // Both are written below from the actual reply; a copy from the handler would appear twice
        // or disagree.
        if (sameIgnoringCase(h.name, "Content-Length") || sameIgnoringCase(h.name, "Connection")) continue;
        out += h.name + ": " + h.value + "\r\n";
    }
    // The full size is announced even when less follows: for HEAD no body is sent, and with
    // cutBodyShort_ a body of 10 bytes announces 10 and sends 5.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (!head) {
        out += cutBodyShort_ ? std::string_view(response.body).substr(0, response.body.size() / 2)
                             : std::string_view(response.body);
    }
    // Ends the sending side once everything is handed over, so the client sees the end of the
    // reply; the descriptor itself stays open for the caller to close.
    if (sendAll(fd, out)) ::shutdown(fd, SHUT_WR);
}

}  // namespace arbook
