#pragma once
// The camera image the tracker is looking at, as a service (App::services().find<CameraFeed>()):
// the desktop renderer draws it behind the scene. Present only when a camera or a video file is the
// tracker's input.

#include "platform/media/PixelFrame.h"

namespace arbook {

class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    // The newest camera picture taken on the frame thread (empty before the first). Stays valid and
    // unchanged until the next frame loop's Events phase.
    virtual const PixelFrame& latestFrame() const = 0;
    // The byte order the drawing takes without reordering: a feed that converts its pictures itself
    // makes the following ones in it; others keep RGBA. Frame thread.
    virtual void preferOrder(PixelOrder /*order*/) {}
};

}  // namespace arbook
