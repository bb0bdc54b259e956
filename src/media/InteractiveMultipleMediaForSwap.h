#pragma once
// An interactive model whose animator, video and split sound are handed over at run time (a page
// that swaps between media sets); the ones given before are no longer touched.

#include "media/InteractiveModel.h"

namespace arbook {

class InteractiveMultipleMediaForSwap : public InteractiveModel {
public:
    // Takes the given media set, then SetMovie(). audioSource and isControlWithUI stay.
    void SetActiveMedia(Animator* anim, VideoPlayer* video, bool splitSound, AssetPath sound);

protected:
    // Rewinds the video and holds it at the start (no stop).
    void resetVideos() override;
};

}  // namespace arbook
