#pragma once
// One part of a highlight group: the renderer whose material is swapped, its normal and highlight
// materials, and an optional node that is hidden while the group is highlighted.

#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/physics/Material.h"
#include "platform/physics/Renderer.h"

namespace arbook {

struct ContentMaterial {
    Ref<Node> openObject;    // hidden while highlighted, shown in the normal look; optional
    Ref<Renderer> content;   // the renderer whose material is swapped
    Material normalMat;
    Material highlightMat;

    static void describe(RecordBuilder<ContentMaterial>& r) {
        r.name("ContentMaterial")
            .field("openObject", &ContentMaterial::openObject)
            .field("content", &ContentMaterial::content)
            .field("normalMat", &ContentMaterial::normalMat)
            .field("highlightMat", &ContentMaterial::highlightMat);
    }
};

}  // namespace arbook
