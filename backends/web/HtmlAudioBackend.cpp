/*
 * Opens sound files as page elements and logs their errors once per frame. The backend and its
 * voices share ownership of one list, while the phase hook holds it weakly: a voice may outlive
 * the backend and still unlist itself, and the hook does nothing once the list's last owner is
 * gone.
 */
#include "backends/web/HtmlAudioBackend.h"

#include <algorithm>

#include "backends/web/HtmlAudioVoice.h"
#include "backends/web/MediaElements.h"
#include "platform/App.h"

namespace arbook {

namespace {

class ListedVoice : public HtmlAudioVoice {
public:
    ListedVoice(int element, std::shared_ptr<std::vector<HtmlAudioVoice*>> list)
        : HtmlAudioVoice(element), list_(std::move(list)) {
        list_->push_back(this);
    }
    ~ListedVoice() override { list_->erase(std::remove(list_->begin(), list_->end(), this), list_->end()); }

private:
    std::shared_ptr<std::vector<HtmlAudioVoice*>> list_;
};

}  // namespace

HtmlAudioBackend::HtmlAudioBackend(App& app) {
    app.addPhaseHook(FramePhase::Events, [&app, voices = std::weak_ptr(voices_)](double) {
        if (auto list = voices.lock()) {
            // Nothing in this loop may open or destroy a voice, as that would change the vector
            // being walked.
            for (HtmlAudioVoice* v : *list) {
                if (const std::string error = v->takeError(); !error.empty()) app.log().warning("sound: " + error);
            }
        }
    });
}

std::unique_ptr<AudioVoice> HtmlAudioBackend::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "file not found";
        return nullptr;
    }
    const int element = media::open(file, false);
    if (!element) {
        error = "cannot read the file";
        return nullptr;
    }
    return std::make_unique<ListedVoice>(element, voices_);
}

}  // namespace arbook
