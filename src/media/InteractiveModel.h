#pragma once
// The interactive model: an animator-driven 3D model, optionally with one video beside it and a
// split sound. The other members of the family derive from it and change single steps.

#include "media/InteractiveModelBase.h"

namespace arbook {

class InteractiveModel : public InteractiveModelBase {
public:
    Ref<VideoPlayer> media;  // the video shown with the model (optional)

    // Empty hooks: the model needs no set-up of its own.
    void onCreate() override {}
    void onStart() override {}
    void onUpdate() override {}

protected:
    void openVideos() override;
    VideoPlayer* gatePlayer() override { return media.get(); }
    void playVideos() override;
    void pauseVideos() override;
    // Stops the video.
    void resetVideos() override;
};

}  // namespace arbook
