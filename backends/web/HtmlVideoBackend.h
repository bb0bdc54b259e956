#pragma once
// The browser app's VideoBackend: each video a <video> element of the page (HtmlVideoStream), its
// pictures taken for the renderer in the Events phase of every frame.

#include <memory>
#include <vector>

#include "platform/media/VideoBackend.h"

namespace arbook {

class App;
class HtmlVideoStream;

class HtmlVideoBackend : public VideoBackend {
public:
    // Adds the phase hook that takes the streams' pictures to `app`.
    explicit HtmlVideoBackend(App& app);
    // "file not found" when there is no such file; a file the browser cannot decode is reported later,
    // in the log.
    std::unique_ptr<VideoStream> open(const std::filesystem::path& file, std::string& error) override;

private:
    App& app_;
    // The open streams; each removes itself when it is destroyed.
    std::shared_ptr<std::vector<HtmlVideoStream*>> streams_ = std::make_shared<std::vector<HtmlVideoStream*>>();
};

}  // namespace arbook
