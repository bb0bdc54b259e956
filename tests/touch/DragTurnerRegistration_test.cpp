// The drag-turning family declares its scene data once, in a shared base; each member still offers
// exactly its own names to scene files, and `arbook check` warns about the references it needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Registry.h"

using namespace arbook;

namespace {

// The tests look up the drag-turning types by name in the Registry and compare what each one
// declares with lists written out here. Names are sorted on both sides, so the order of
// registration does not matter, but a missing, extra or repeated name fails. The concrete types
// must be placeable in a scene, while the shared bases are registered without a way to make one.
std::vector<std::string> fieldNames(const TypeInfo& t) {
    std::vector<std::string> names;
    for (const auto& f : t.fields) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Works on its own copy, so the registry's list and the expected lists keep their order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The 13 names shared by all three concrete types. For RotateWithDrag1 they are the whole list, so
// a field added to the shared base must be added here too.
const std::vector<std::string> kCommon = {"content",      "contentModel",        "contentCam",
                                          "isDragWithTwoFinger", "invertX",      "invertY",
                                          "limitY_min",   "limitY_max",          "h",
                                          "w",            "speedOneFingerDragX", "speedTwoFingerDragX",
                                          "speedTwoFingerDragY"};

// Takes the first list by value, so extending it leaves kCommon unchanged.
std::vector<std::string> plus(std::vector<std::string> v, std::vector<std::string> more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

}  // namespace

TEST(DragTurnerRegistration, EachMemberKeepsItsNamesAndRequiredReferences) {
    // The extra names of the two types that have them: 13 + 3 makes 16 fields for RotateWithDrag
    // and RotateWithDrag2.
    const std::vector<std::string> modal = {"isLimitY", "isTrackball", "speedOneFingerDragY"};
    struct Case {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> required;
    };
    const Case cases[] = {
        {"RotateWithDrag", plus(kCommon, modal), {"content", "contentModel"}},
        {"RotateWithDrag1", kCommon, {"content", "contentModel"}},
        // The trackball member never pans, so an empty `content` is no gap there.
        {"RotateWithDrag2", plus(kCommon, modal), {"contentModel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = Registry::instance().find(c.type);
        // Stops before the pointer is used. It also ends the whole test, so the cases after an
        // unregistered type do not run.
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->abstract);
        EXPECT_EQ(fieldNames(*t), sorted(c.fields));
        EXPECT_EQ(sorted(t->required), sorted(c.required));
        const FieldInfo* limitMin = t->field("limitY_min");
        ASSERT_NE(limitMin, nullptr);
        // limitY_min is listed among the fields like the rest, but it has to be marked read-only.
        EXPECT_TRUE(limitMin->readOnly);
    }
}

TEST(DragTurnerRegistration, TheSharedBasesCannotBePlacedInAScene) {
    for (const char* name : {"DragTurner", "ModalDragTurner"}) {
        SCOPED_TRACE(name);
        const TypeInfo* t = Registry::instance().find(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->abstract);
        // An abstract type has an empty factory, so there is nothing to call that would create
        // one.
        EXPECT_FALSE(bool(t->make));
    }
}
