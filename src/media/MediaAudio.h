#pragma once
// One sound of a content bundle: an audio source and the clip to put on it.

#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/media/AudioSource.h"

namespace arbook {

struct MediaAudio {
    Ref<AudioSource> audioObjects;
    AssetPath audioName;  // the clip, a sound file of the book

    // Scene-data fields of the record.
    static void describe(RecordBuilder<MediaAudio>& r) {
        r.name("MediaAudio").field("audioObjects", &MediaAudio::audioObjects).field("audioName", &MediaAudio::audioName);
    }
};

}  // namespace arbook
