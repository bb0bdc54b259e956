/*
 * Lets a caller replace the media set of a model at run time and prepares the new set in the same
 * call.
 */
#include "media/InteractiveMultipleMediaForSwap.h"

#include <utility>

namespace arbook {

ARBOOK_REGISTER(InteractiveMultipleMediaForSwap) {
    type.about(
        "an interactive model whose animator, video and split sound are handed over at run time (a page that "
        "swaps between media sets)");
    type.base<InteractiveModel>();
}

void InteractiveMultipleMediaForSwap::SetActiveMedia(Animator* anim, VideoPlayer* video, bool splitSound,
                                                     AssetPath sound) {
    // The members must be replaced before SetMovie(), which opens whatever media holds and puts
    // mediaSound on the audio source. The previous player is neither stopped nor paused here.
    _anim = anim;
    media = video;
    mediaSound = std::move(sound);
    isSplitSound = splitSound;
    SetMovie();
}

void InteractiveMultipleMediaForSwap::resetVideos() {
    if (VideoPlayer* v = media.get()) v->rewind(true);
}

}  // namespace arbook
