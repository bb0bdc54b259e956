#pragma once
// A read of one packaged file that completes in the background and is polled on the main thread, once
// per frame (for example with `co_await until([&] { return request.done(); })`).
//
// The request is the main thread's end; its Completer is the end that finishes it, from any thread.
// Dropping the request abandons the read: the completer sees abandoned() and may skip the work.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace arbook {

class FileRequest {
public:
    // The end that finishes a request; copyable, usable from any thread. Only the first of
    // succeed() or fail() counts.
    class Completer {
    public:
        // Ends the request with the file's bytes.
        void succeed(std::vector<std::uint8_t> bytes);
        // Ends the request with an error text (an empty text is replaced by "read failed").
        void fail(std::string error);
        // True once the request has been dropped: nobody will look at the result.
        bool abandoned() const;

    private:
        friend class FileRequest;
        struct State;
        explicit Completer(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // A pending request and the completer that finishes it.
    static std::pair<FileRequest, Completer> pending();
    // A request that has already failed (a refused path, a backend that cannot read).
    static FileRequest failedWith(std::string error);

    FileRequest(FileRequest&& other) noexcept = default;
    FileRequest& operator=(FileRequest&& other) noexcept;
    FileRequest(const FileRequest&) = delete;
    FileRequest& operator=(const FileRequest&) = delete;
    // Abandons the read if it is still going on.
    ~FileRequest();

    // True once the read is over, successfully or not. Never blocks.
    bool done() const;
    // True once the read is over and failed.
    bool failed() const;
    // The reason of a failure; empty while pending and after success.
    const std::string& error() const;
    // The file's bytes; empty while pending and after a failure.
    const std::vector<std::uint8_t>& bytes() const;

private:
    explicit FileRequest(std::shared_ptr<Completer::State> state) : state_(std::move(state)) {}
    void abandon();
    std::shared_ptr<Completer::State> state_;
};

}  // namespace arbook
