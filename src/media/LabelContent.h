#pragma once
// A highlight group: model parts whose materials switch together between a normal and a highlight
// look.

#include <vector>

#include "media/ContentMaterial.h"
#include "platform/Component.h"

namespace arbook {

class LabelContent : public Component {
public:
    // --- scene data ---
    std::vector<ContentMaterial> labelContent;

    // Highlight: hides each entry's openObject and puts its highlight material on.
    void SetContentActive();
    // Normal look: shows each entry's openObject and puts its normal material on.
    void SetContentDeactive();

private:
    // Applies one look to every entry; an entry without a renderer is skipped with an error line.
    void apply(bool highlight);
};

}  // namespace arbook
