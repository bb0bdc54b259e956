#pragma once
// The camera image the tracker is looking at, as a service (App::services().find<CameraFeed>()):
// the desktop renderer draws it behind the scene. Present only when a camera or a video file is the
// tracker's input.

#include "platform/media/PixelFrame.h"

namespace arbook {

struct PicturePreference {
    // The byte order the drawing uploads without reordering.
    PixelOrder order = PixelOrder::Rgba;
    // The size the picture is drawn at, when the drawing would rather have it cropped and scaled to
    // that size already (aspect filled, as coverCrop says: what the drawing would show of it), so
    // that it is drawn a texel a pixel. 0: as it comes.
    int width = 0, height = 0;
    bool operator==(const PicturePreference&) const = default;
};

class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    // The newest camera picture taken on the frame thread (empty before the first). Stays valid and
    // unchanged until the next frame loop's Events phase.
    virtual const PixelFrame& latestFrame() const = 0;
    // How the drawing takes pictures best; a feed that converts its pictures itself makes the
    // following ones so, others keep handing them as they come (RGBA, the camera's size). Frame thread.
    virtual void prefer(const PicturePreference& /*preference*/) {}
};

}  // namespace arbook
