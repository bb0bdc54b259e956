#pragma once
// One error line for a reference a component needs but the scene left empty, so that the step is
// skipped visibly instead of crashing: "<Type> on <node path>: <field> is not set". Every component
// library uses these.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace arbook {

class Component;

// Writes the error line for `field` of `component` and returns false, for `if (!x) return missing(...)`.
bool reportMissing(const Component& component, std::string_view field);

// True when `ref` is set; otherwise writes the error line for `field` and returns false.
template <class R>
bool present(const Component& component, const R& ref, std::string_view field) {
    return ref ? true : reportMissing(component, field);
}

// Reports a reference that a per-frame component needs but was not given: one error line per
// component and reference, the first time the gap is met, so that a scene with a hole says so
// without filling the log every frame. The caller skips the step that needed the reference.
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
