#pragma once
// One video of a content bundle: a player configured with its own file path and location kind.

#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/media/VideoPlayer.h"

namespace arbook {

struct MediaVDO {
    Ref<VideoPlayer> vdoObjects;

    // Scene-data fields of the record.
    static void describe(RecordBuilder<MediaVDO>& r) { r.name("MediaVDO").field("vdoObjects", &MediaVDO::vdoObjects); }
};

}  // namespace arbook
