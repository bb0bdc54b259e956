#pragma once
// An interactive model whose reset leaves the video stopped, rewound and held at its start, and whose
// delayed plays leave a split sound that is already playing alone (no restart from the second play).

#include "media/InteractiveModel.h"

namespace arbook {

class InteractivePrism : public InteractiveModel {
protected:
    // Stops the video, then rewinds it and holds it there.
    void resetVideos() override;
    // Plays the split sound only if it is not playing already.
    void playSplitSound() override;
};

}  // namespace arbook
