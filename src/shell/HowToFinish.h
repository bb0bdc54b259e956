#pragma once
// The finish button of a paged help view: shown on the last page only.

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class PagedScrollView;

class HowToFinish : public Component {
public:
    Ref<Node> goBtn;                   // the finish button
    Ref<PagedScrollView> scrollSnap;   // the paged help view

    // Shows goBtn exactly when the view is on its last page.
    void onLateUpdate() override;

private:
    bool reported_ = false;  // the missing reference has been logged
};

}  // namespace arbook
