/*
 * Applies each video step to the whole list in order and skips empty entries, while the wait
 * before a delayed start depends on the first entry alone.
 */
#include "media/InteractiveModel_withMultipleVDO.h"

namespace arbook {

ARBOOK_REGISTER(InteractiveModel_withMultipleVDO) {
    type.about("an interactive model with several videos played together");
    type.base<MultimediaManager>();
    InteractiveModelBase::describeAnimFields(type, false);
    type.field("media", &InteractiveModel_withMultipleVDO::media,
               "the videos, in order (the first one gates the start)");
    InteractiveModelBase::describeSoundFields(type);
}

void InteractiveModel_withMultipleVDO::openVideos() {
    for (auto& v : media)
        if (v) v->openConfigured(false);
}

// The emptiness test must come first, as front() on an empty vector is undefined. An empty first
// entry also yields null, so playback then starts without waiting, even if later entries hold
// players.
VideoPlayer* InteractiveModel_withMultipleVDO::gatePlayer() { return media.empty() ? nullptr : media.front().get(); }

void InteractiveModel_withMultipleVDO::playVideos() {
    for (auto& v : media)
        if (v) v->play();
}

void InteractiveModel_withMultipleVDO::pauseVideos() {
    for (auto& v : media)
        if (v) v->pause();
}

void InteractiveModel_withMultipleVDO::resetVideos() {
    for (auto& v : media)
        if (v) v->rewind(true);
}

}  // namespace arbook
