#pragma once
// One media bundle of a page that swaps bundles: the content shown while it is chosen, and the
// animator, video and optional separate sound clip handed to the swappable media controller.

#include "platform/FieldTraits.h"
#include "platform/Node.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"
#include "platform/media/VideoPlayer.h"

namespace arbook {

struct MediaInfo {
    Ref<Node> content;        // shown while the bundle is chosen
    Ref<Animator> _anim;      // the bundle's animator
    Ref<VideoPlayer> media;   // the bundle's video
    bool isSplitSound = false;  // the bundle has a sound clip beside the video
    AssetPath mediaSound;     // that sound clip

    // Scene-data fields of the record.
    static void describe(RecordBuilder<MediaInfo>& r) {
        r.name("MediaInfo")
            .field("content", &MediaInfo::content)
            .field("_anim", &MediaInfo::_anim)
            .field("media", &MediaInfo::media)
            .field("isSplitSound", &MediaInfo::isSplitSound)
            .field("mediaSound", &MediaInfo::mediaSound);
    }
};

}  // namespace arbook
