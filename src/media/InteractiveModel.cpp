/*
 * Supplies the shared play, pause and reset sequence with the steps for a single optional video;
 * with media empty each step does nothing, so animator and sound work without it.
 */
#include "media/InteractiveModel.h"

namespace arbook {

ARBOOK_REGISTER(InteractiveModel) {
    type.about(
        "a model with an animation, a video and a sound, played, paused and reset together as a media "
        "controller");
    // The shared fields come from the two helpers instead of a registered base, which lets media
    // sit between them.
    type.base<MultimediaManager>();
    InteractiveModelBase::describeAnimFields(type, false);
    type.field("media", &InteractiveModel::media, "the video shown with the model (optional)");
    InteractiveModelBase::describeSoundFields(type);
}

void InteractiveModel::openVideos() {
    if (VideoPlayer* v = media.get()) v->openConfigured(false);
}

void InteractiveModel::playVideos() {
    if (VideoPlayer* v = media.get()) v->play();
}

void InteractiveModel::pauseVideos() {
    if (VideoPlayer* v = media.get()) v->pause();
}

void InteractiveModel::resetVideos() {
    if (VideoPlayer* v = media.get()) v->stop();
}

}  // namespace arbook
