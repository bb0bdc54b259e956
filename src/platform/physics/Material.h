#pragma once
// What a renderer draws a surface with: a named material of the book and its colour. A material is
// a value: every renderer holds its own copy, so recolouring one renderer leaves the others alone.
//
// Scene data: { "name": "Highlight", "color": [1, 0.9, 0, 1] }.

#include <string>

#include "platform/FieldTraits.h"
#include "platform/Math.h"

namespace arbook {

struct Material {
    std::string name;      // the material's name in the book ("Default", "Highlight" ...)
    Color color{1, 1, 1, 1};  // RGBA, normally 0..1; values outside are kept as given

    static void describe(RecordBuilder<Material>& r) {
        r.name("Material").field("name", &Material::name).field("color", &Material::color);
    }
    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace arbook
