/*
 * Changes only the video part of a reset and the sound part of a delayed play; the rest is
 * inherited.
 */
#include "media/InteractivePrism.h"

namespace arbook {

ARBOOK_REGISTER(InteractivePrism) {
    type.about("an interactive model whose reset leaves the video stopped and held at its start");
    type.base<InteractiveModel>();
}

void InteractivePrism::resetVideos() {
    if (VideoPlayer* v = media.get()) {
        v->stop();
        v->rewind(true);
    }
}

void InteractivePrism::playSplitSound() {
    if (AudioSource* a = splitSource("playing the split sound")) {
        // Tested after the source lookup, so a missing source is still reported.
        if (!a->isPlaying()) a->play();
    }
}

}  // namespace arbook
