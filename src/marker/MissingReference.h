#pragma once
// One error line for a reference a component needs but the scene left empty, so that the step is
// skipped visibly instead of crashing: "<Type> on <node path>: <field> is not set".

#include <string_view>

namespace arbook {

class Component;

// Writes the error line for `field` of `component` and returns false, for `if (!x) return missing(...)`.
bool reportMissing(const Component& component, std::string_view field);

// True when `ref` is set; otherwise writes the error line for `field` and returns false.
template <class R>
bool present(const Component& component, const R& ref, std::string_view field) {
    return ref ? true : reportMissing(component, field);
}

}  // namespace arbook
