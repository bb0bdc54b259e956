#pragma once
// An interactive model with several videos: all are opened together, none starts until the first
// of the list can play, then all start in list order; a reset rewinds each and holds it there.

#include <vector>

#include "media/InteractiveModelBase.h"

namespace arbook {

class InteractiveModel_withMultipleVDO : public InteractiveModelBase {
public:
    std::vector<Ref<VideoPlayer>> media;  // the videos, in order (the first one gates the start)

    // Empty hooks: the model needs no set-up of its own.
    void onCreate() override {}
    void onStart() override {}
    void onUpdate() override {}

protected:
    void openVideos() override;
    VideoPlayer* gatePlayer() override;
    void playVideos() override;
    void pauseVideos() override;
    // Rewinds every player and pauses it at the start (no stop).
    void resetVideos() override;
};

}  // namespace arbook
