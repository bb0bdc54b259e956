/*
 * Puts one look on a list of model parts by walking the list and switching each entry's object and
 * material. Both public operations run the same apply() and differ only in the flag they pass. The
 * current look is not stored, so repeating a call just sets the same look again.
 */
#include "media/LabelContent.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

void LabelContent::apply(bool highlight) {
    for (std::size_t i = 0; i < labelContent.size(); ++i) {
        const ContentMaterial& entry = labelContent[i];
        // The object is optional: an empty one passes without an error line. It is switched before
        // the renderer check, so an entry without a renderer still has its object hidden or shown.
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
    type.about(
        "a highlight group: model parts whose materials switch together between a normal and a highlight "
        "look");
    type.field("labelContent", &LabelContent::labelContent,
               "the parts: each with its renderer, its normal and highlight materials and an object hidden "
               "while highlighted")
        .op("SetContentActive", &LabelContent::SetContentActive,
            "highlight: hides each entry's openObject and puts its highlight material on")
        .op("SetContentDeactive", &LabelContent::SetContentDeactive,
            "normal look: shows each entry's openObject and puts its normal material on");
}

}  // namespace arbook
