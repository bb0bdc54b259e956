/*
 * Ties string names to the members of two test components, so that code holding only a name can
 * reach a field or a method. A renamed member needs its pointer changed here, while the string is
 * what outside data refers to.
 */
#include "TestTypes.h"

using arbook::test::Holder;
using arbook::test::Target;

ARBOOK_REGISTER(Target) {
    // The static hits goes in through global() because it belongs to the class, not to one
    // instance.
    type.field("count", &Target::count)
        .field("ratio", &Target::ratio)
        .field("flag", &Target::flag)
        .field("label", &Target::label)
        .op("Hit", &Target::Hit)
        .op("Add", &Target::Add)
        .op("Scale", &Target::Scale)
        .op("Flag", &Target::Flag)
        .op("Label", &Target::Label)
        .global("hits", &Target::hits, 0);
}

ARBOOK_REGISTER(Holder) {
    type.field("other", &Holder::other)
        .field("target", &Holder::target)
        .field("list", &Holder::list)
        .field("spots", &Holder::spots)
        .field("offset", &Holder::offset)
        .field("tint", &Holder::tint)
        .field("mood", &Holder::mood)
        .field("picture", &Holder::picture)
        .field("onPress", &Holder::onPress)
        .field("onToggle", &Holder::onToggle)
        .field("prefab", &Holder::prefab)
        .required("required", &Holder::required);
}
