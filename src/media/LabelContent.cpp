#include "media/LabelContent.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

void LabelContent::apply(bool highlight) {
    for (std::size_t i = 0; i < labelContent.size(); ++i) {
        const ContentMaterial& entry = labelContent[i];
        if (entry.openObject) entry.openObject->setActive(!highlight);
        if (!entry.content) {
            log().error("LabelContent on " + node().path() + ": labelContent[" + std::to_string(i) +
                        "].content is not set");
            continue;
        }
        entry.content->setMaterial(highlight ? entry.highlightMat : entry.normalMat);
    }
}

void LabelContent::SetContentActive() { apply(true); }

void LabelContent::SetContentDeactive() { apply(false); }

ARBOOK_REGISTER(LabelContent) {
    type.field("labelContent", &LabelContent::labelContent)
        .op("SetContentActive", &LabelContent::SetContentActive)
        .op("SetContentDeactive", &LabelContent::SetContentDeactive);
}

}  // namespace arbook
