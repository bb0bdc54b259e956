#pragma once
// Reports a reference that a per-frame component needs but was not given: one error line per
// component and reference, the first time the gap is met, so that a scene with a hole says so
// without filling the log every frame. The caller skips the step that needed the reference.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "marker/MissingReference.h"
#include "platform/Component.h"

namespace arbook {

class MissingOnce {
public:
    // True when `present`; otherwise writes "<Type> on <node path>: <what> is not set" the first
    // time `what` is missing for this component, and returns false.
    bool check(const Component& owner, bool present, std::string_view what) {
        if (present) return true;
        if (std::find(reported_.begin(), reported_.end(), what) == reported_.end()) {
            reported_.emplace_back(what);
            reportMissing(owner, what);
        }
        return false;
    }

private:
    std::vector<std::string> reported_;
};

}  // namespace arbook
