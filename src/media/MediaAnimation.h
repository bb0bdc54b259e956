#pragma once
// One keyframe animation of a content bundle: an animation component and the clip it runs.

#include <string>

#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/anim/Animation.h"

namespace arbook {

struct MediaAnimation {
    Ref<Animation> animationObjects;  // the component holding the clip
    std::string animationName;        // the clip to run

    // Scene-data fields of the record.
    static void describe(RecordBuilder<MediaAnimation>& r) {
        r.name("MediaAnimation")
            .field("animationObjects", &MediaAnimation::animationObjects)
            .field("animationName", &MediaAnimation::animationName);
    }
};

}  // namespace arbook
