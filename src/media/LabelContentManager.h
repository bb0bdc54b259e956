#pragma once
// Highlights one group of model parts at a time: the chosen group gets its highlight look, every
// other group its normal look.

#include <vector>

#include "media/LabelContent.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class LabelContentManager : public Component {
public:
    // --- scene data ---
    std::vector<Ref<LabelContent>> contents;

    // Highlights the group at `index` and puts every other one in its normal look; an index outside
    // the list puts them all in their normal look.
    void SetAllLabelContent(int index);
};

}  // namespace arbook
