#pragma once
// A counter label on a drop cell: every frame it shows "x " and the number of the node's direct
// children, active or not, that is, how many items the cell holds.

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class Text;

class CountChild : public Component {
public:
    Ref<Text> countText;  // the label that shows the count

    // Writes the count into countText.
    void onUpdate() override;

private:
    MissingOnce missing_;
};

}  // namespace arbook
