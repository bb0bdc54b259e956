#pragma once
// The browser app's AudioBackend: each sound an <audio> element of the page (HtmlAudioVoice). What
// goes wrong with a sound (a file the browser cannot decode, a start refused before the first tap)
// is logged in the Events phase of the next frame.

#include <memory>
#include <vector>

#include "platform/media/AudioBackend.h"

namespace arbook {

class App;
class HtmlAudioVoice;

class HtmlAudioBackend : public AudioBackend {
public:
    explicit HtmlAudioBackend(App& app);
    std::unique_ptr<AudioVoice> open(const std::filesystem::path& file, std::string& error) override;

private:
    std::shared_ptr<std::vector<HtmlAudioVoice*>> voices_ = std::make_shared<std::vector<HtmlAudioVoice*>>();
};

}  // namespace arbook
