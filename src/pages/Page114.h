#pragma once
// A page with several media bundles (an animated model with its video and sound) of which one is
// shown at a time: choosing a bundle hides the one shown, shows the chosen one's content and hands
// its media to the swappable media controller, which plays them.

#include <vector>

#include "media/InteractiveMultipleMediaForSwap.h"
#include "pages/MediaInfo.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Object.h"

namespace arbook {

class Page114 : public Component {
public:
    Ref<InteractiveMultipleMediaForSwap> interactiveObj;  // plays the chosen bundle
    std::vector<MediaInfo> medias;  // the bundles, by position
    int id = 0;                     // the chosen bundle's position; the scene data gives the first
    Ref<Node> content;              // the content shown now; at first what the scene data gives

    // SetContent(id), once, before the first frame.
    void onStart() override;

    // Hides the content shown; then, for a position of `medias`, chooses that bundle: id and content
    // follow, its content is shown and its media go to interactiveObj, which plays them. A position
    // outside the list leaves no bundle shown and id as it was.
    void SetContent(int index);
};

}  // namespace arbook
