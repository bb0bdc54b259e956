#pragma once
// Work the platform has started outside the frame loop whose result a later frame will see: a file
// read on a background thread, a web transfer, a sound being decoded. Each backend that starts such
// work reports how much of it is in flight through a source; the interactive app never looks, but a
// run under the virtual clock (`arbook play`, `arbook run --frames N`) settles after every frame:
// it waits until every source reports nothing in flight, so the frame in which a result arrives
// depends on the scripted frames alone and never on the machine's speed or load (docs/runtime.md).
//
// A source is polled on the main thread only. It returns how many items it has in flight, counting
// an item until its result is visible to the main thread (a FileRequest completed, a reply's callback
// run); it may move its work on while polled (a transfer engine that is pumped on the main thread).

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace arbook {

class WorkInFlight {
public:
    using Count = std::function<std::size_t()>;

    // Keeps a source registered; dropping it removes the source. Move-only.
    class Source {
    public:
        Source() = default;
        Source(Source&& other) noexcept;
        Source& operator=(Source&& other) noexcept;
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        ~Source();

    private:
        friend class WorkInFlight;
        Source(std::shared_ptr<std::map<int, std::pair<std::string, Count>>> table, int id)
            : table_(std::move(table)), id_(id) {}
        std::weak_ptr<std::map<int, std::pair<std::string, Count>>> table_;
        int id_ = 0;
    };

    WorkInFlight();

    // Registers `count` under `name` (what a timeout message calls it: "file reads").
    [[nodiscard]] Source add(std::string name, Count count);

    // Polls every source once: the number of items in flight over all of them.
    std::size_t pending();

    // Polls the sources until none has work in flight, sleeping briefly between polls. False when
    // `timeout` passes first; `still` (when given) then names each source that had work, with its
    // count ("file reads: 1, web requests: 2").
    bool settle(std::chrono::milliseconds timeout, std::string* still = nullptr);

private:
    std::shared_ptr<std::map<int, std::pair<std::string, Count>>> sources_;
    int nextId_ = 1;
};

}  // namespace arbook
