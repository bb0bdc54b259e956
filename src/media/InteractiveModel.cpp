#include "media/InteractiveModel.h"

namespace arbook {

ARBOOK_REGISTER(InteractiveModel) {
    type.base<MultimediaManager>();
    InteractiveModelBase::describeAnimFields(type, false);
    type.field("media", &InteractiveModel::media);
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
