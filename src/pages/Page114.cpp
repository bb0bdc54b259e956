/*
 * Shows one media bundle at a time, starting with the one at id. SetContent hides the old content
 * first, then checks the position, and only then stores, shows and plays the new bundle.
 */
#include "pages/Page114.h"

#include <cstddef>

#include "platform/MissingReference.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page114) {
    type.required("interactiveObj", &Page114::interactiveObj)
        .field("medias", &Page114::medias)
        .field("id", &Page114::id)
        .field("content", &Page114::content)
        .op("SetContent", &Page114::SetContent);
}

void Page114::onStart() { SetContent(id); }

void Page114::SetContent(int index) {
    if (Node* shown = content.get()) shown->setActive(false);
    // The negative test comes first, since -1 cast to size_t would become a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= medias.size()) return;

    // A copy: showing the content runs activation hooks, which may change `medias`.
    const MediaInfo chosen = medias[static_cast<std::size_t>(index)];
    id = index;
    content = chosen.content;
    if (Node* c = content.get()) c->setActive(true);
    InteractiveMultipleMediaForSwap* player = interactiveObj.get();
    // Without a player the content stays shown and id stays updated; only playback is skipped.
    if (!player) {
        reportMissing(*this, "interactiveObj");
        return;
    }
    player->SetActiveMedia(chosen._anim.get(), chosen.media.get(), chosen.isSplitSound, chosen.mediaSound);
    player->Play();
}

}  // namespace arbook
