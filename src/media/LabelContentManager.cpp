/*
 * Visits the whole list of groups on each call, so the group highlighted before need not be
 * remembered: it falls back to its normal look along with the others.
 */
#include "media/LabelContentManager.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

void LabelContentManager::SetAllLabelContent(int index) {
    for (std::size_t i = 0; i < contents.size(); ++i) {
        LabelContent* group = contents[i].get();
        // An empty slot is reported and passed over but still counts as an index, so the groups
        // after it keep their numbers.
        if (!group) {
            log().error("LabelContentManager on " + node().path() + ": contents[" + std::to_string(i) +
                        "] is not set");
            continue;
        }
        // The sign is tested before the cast because -1 would become a huge unsigned number. With
        // three groups, index 1 highlights the middle one, while -1 or 3 matches none.
        if (index >= 0 && static_cast<std::size_t>(index) == i) {
            group->SetContentActive();
        } else {
            group->SetContentDeactive();
        }
    }
}

ARBOOK_REGISTER(LabelContentManager) {
    type.about(
        "highlights one group of model parts at a time: the chosen group gets its highlight look, every "
        "other group its normal look");
    type.field("contents", &LabelContentManager::contents, "the highlight groups, by index")
        .op("SetAllLabelContent", &LabelContentManager::SetAllLabelContent, {"index"},
            "highlights the group at `index` and puts every other one in its normal look; an index outside "
            "the list puts them all in their normal look");
}

}  // namespace arbook
