#include "pages/Page114.h"

#include <cstddef>

#include "platform/MissingReference.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page114) {
    type.about(
        "a page with several media bundles (an animated model with its video and sound), one shown at a "
        "time");
    type.required("interactiveObj", &Page114::interactiveObj, "plays the chosen bundle")
        .field("medias", &Page114::medias, "the bundles, by position")
        .field("id", &Page114::id, "the chosen bundle's position; the scene data gives the first")
        .field("content", &Page114::content, "the content shown now; at first what the scene data gives")
        .op("SetContent", &Page114::SetContent, {"index"},
            "hides the content shown and shows and plays the bundle at `index`");
}

void Page114::onStart() { SetContent(id); }

void Page114::SetContent(int index) {
    if (Node* shown = content.get()) shown->setActive(false);
    if (index < 0 || static_cast<std::size_t>(index) >= medias.size()) return;

    // A copy: showing the content runs activation hooks, which may change `medias`.
    const MediaInfo chosen = medias[static_cast<std::size_t>(index)];
    id = index;
    content = chosen.content;
    if (Node* c = content.get()) c->setActive(true);
    InteractiveMultipleMediaForSwap* player = interactiveObj.get();
    if (!player) {
        reportMissing(*this, "interactiveObj");
        return;
    }
    player->SetActiveMedia(chosen._anim.get(), chosen.media.get(), chosen.isSplitSound, chosen.mediaSound);
    player->Play();
}

}  // namespace arbook
