/*
 * Opens video files as page elements and updates each open stream once per frame. Streams add
 * themselves to a shared list on construction and leave it on destruction. The hook keeps only a
 * weak reference, so it does not prolong the list's life and is harmless after the backend and its
 * streams have gone.
 */
#include "backends/web/HtmlVideoBackend.h"

#include <algorithm>

#include "backends/web/HtmlVideoStream.h"
#include "backends/web/MediaElements.h"
#include "platform/App.h"

namespace arbook {

namespace {

// A stream that leaves the backend's list when it goes, whichever of the two goes first.
class ListedVideoStream : public HtmlVideoStream {
public:
    ListedVideoStream(int element, std::string file, Log& log, std::shared_ptr<std::vector<HtmlVideoStream*>> list)
        : HtmlVideoStream(element, std::move(file), log), list_(std::move(list)) {
        list_->push_back(this);
    }
    ~ListedVideoStream() override { list_->erase(std::remove(list_->begin(), list_->end(), this), list_->end()); }

private:
    std::shared_ptr<std::vector<HtmlVideoStream*>> list_;
};

}  // namespace

HtmlVideoBackend::HtmlVideoBackend(App& app) : app_(app) {
    app.addPhaseHook(FramePhase::Events, [streams = std::weak_ptr(streams_)](double) {
        if (auto list = streams.lock()) {
            for (HtmlVideoStream* s : *list) s->update();
        }
    });
}

std::unique_ptr<VideoStream> HtmlVideoBackend::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "file not found";
        return nullptr;
    }
    // Id 0 means the file could not be read; otherwise the stream created below takes over the
    // element and closes it.
    const int element = media::open(file, true);
    if (!element) {
        error = "cannot read the file";
        return nullptr;
    }
    return std::make_unique<ListedVideoStream>(element, file.string(), app_.log(), streams_);
}

}  // namespace arbook
