#pragma once
// What a renderer draws a surface with: a named material of the book, its colour and optionally a
// picture. A material is a value: every renderer holds its own copy, so recolouring one renderer
// leaves the others alone.
//
// Scene data: { "name": "Highlight", "color": [1, 0.9, 0, 1], "texture": "models/die.png" }; the
// texture may be left out (a plain colour).

#include <string>

#include "platform/FieldTraits.h"
#include "platform/Math.h"

namespace arbook {

struct Material {
    std::string name;      // the material's name in the book ("Default", "Highlight" ...)
    Color color{1, 1, 1, 1};  // RGBA, normally 0..1; values outside are kept as given
    AssetPath texture{};      // a PNG or JPEG of the book, tinted by `color`; empty: none (a default
                              // initialiser, so that Material{name, color} stays complete)

    static void describe(RecordBuilder<Material>& r) {
        r.name("Material")
            .field("name", &Material::name)
            .field("color", &Material::color)
            .field("texture", &Material::texture);
    }
    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace arbook
