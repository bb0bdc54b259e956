#pragma once
// One findable model of the model finder page: the pair of counts that selects it and the node to show.
// Held by value; scene data writes it as { "b": 2, "e": 1, "model": "@Models/Car" }.

#include "platform/FieldTraits.h"
#include "platform/Object.h"

namespace arbook {

class Node;

struct Model183 {
    int b = 0;         // count of first-kind items that selects this model
    int e = 0;         // count of second-kind items that selects this model
    Ref<Node> model;   // the model to show

    static void describe(RecordBuilder<Model183>& r) {
        r.name("Model183").field("b", &Model183::b).field("e", &Model183::e).field("model", &Model183::model);
    }
};

}  // namespace arbook
