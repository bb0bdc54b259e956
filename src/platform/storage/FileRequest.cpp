#include "platform/storage/FileRequest.h"

namespace arbook {

// The result is written once by the completer and published by the release store of `status`; the
// main thread reads it only after an acquire load has seen the request over, so no lock is needed.
struct FileRequest::Completer::State {
    enum : int { Pending, Succeeded, Failed };
    std::atomic<int> status{Pending};
    std::atomic<bool> claimed{false};  // a completer has started to write the result
    std::atomic<bool> abandoned{false};
    std::vector<std::uint8_t> bytes;
    std::string error;
};

namespace {
const std::string kNoError;
const std::vector<std::uint8_t> kNoBytes;
}  // namespace

void FileRequest::Completer::succeed(std::vector<std::uint8_t> bytes) {
    if (state_->claimed.exchange(true)) return;
    state_->bytes = std::move(bytes);
    state_->status.store(State::Succeeded, std::memory_order_release);
}

void FileRequest::Completer::fail(std::string error) {
    if (state_->claimed.exchange(true)) return;
    state_->error = error.empty() ? "read failed" : std::move(error);
    state_->status.store(State::Failed, std::memory_order_release);
}

bool FileRequest::Completer::abandoned() const { return state_->abandoned.load(std::memory_order_relaxed); }

std::pair<FileRequest, FileRequest::Completer> FileRequest::pending() {
    auto state = std::make_shared<Completer::State>();
    return {FileRequest(state), Completer(state)};
}

FileRequest FileRequest::failedWith(std::string error) {
    auto [request, completer] = pending();
    completer.fail(std::move(error));
    return std::move(request);
}

FileRequest& FileRequest::operator=(FileRequest&& other) noexcept {
    if (this != &other) {
        abandon();
        state_ = std::move(other.state_);
    }
    return *this;
}

FileRequest::~FileRequest() { abandon(); }

void FileRequest::abandon() {
    if (state_) state_->abandoned.store(true, std::memory_order_relaxed);
}

bool FileRequest::done() const {
    return state_ && state_->status.load(std::memory_order_acquire) != Completer::State::Pending;
}

bool FileRequest::failed() const {
    return state_ && state_->status.load(std::memory_order_acquire) == Completer::State::Failed;
}

const std::string& FileRequest::error() const { return failed() ? state_->error : kNoError; }

const std::vector<std::uint8_t>& FileRequest::bytes() const {
    return state_ && state_->status.load(std::memory_order_acquire) == Completer::State::Succeeded ? state_->bytes
                                                                                                    : kNoBytes;
}

}  // namespace arbook
