// Every name scene data may use says what it is for: `arbook types` and the docs read these lines.

#include <gtest/gtest.h>

#include "platform/Registry.h"

namespace arbook {
namespace {

// Collects every gap before failing, so one run lists all the names that still need a description.
TEST(TypeDescriptions, EveryTypeFieldOperationAndStaticHasOne) {
    std::vector<std::string> undescribed;
    // auto makes a copy, so adding the node type below does not change the registry's own list.
    auto types = Registry::instance().all();
    types.push_back(&Registry::instance().nodeType());
    for (const TypeInfo* t : types) {
        if (t->description.empty()) undescribed.push_back(t->name);
        for (const auto& f : t->fields)
            if (f.description.empty()) undescribed.push_back(t->name + "." + f.name);
        for (const auto& o : t->operations) {
            if (o.description.empty()) undescribed.push_back(t->name + "." + o.name + "()");
            // One name for each argument: a count that differs would put names beside the wrong
            // arguments.
            EXPECT_EQ(o.argNames.size(), o.args.size()) << t->name << "." << o.name;
            for (const auto& n : o.argNames) EXPECT_FALSE(n.empty()) << t->name << "." << o.name;
        }
        for (const auto& s : t->statics)
            if (s.description.empty()) undescribed.push_back(t->name + "." + s.name + " (static)");
    }
    // The streamed lambda is called only when the expectation fails, and joins the names one to a
    // line.
    EXPECT_TRUE(undescribed.empty()) << [&] {
        std::string all;
        for (const auto& u : undescribed) all += u + "\n";
        return all;
    }();
}

TEST(TypeDescriptions, TheLockControllerSaysWhatItNeedsAndTheMarkerManagerNeedsIt) {
    const TypeInfo* lock = Registry::instance().find("SystemLock");
    ASSERT_NE(lock, nullptr);
    EXPECT_NE(std::find(lock->required.begin(), lock->required.end(), "arCam"), lock->required.end());
    const TypeInfo* manager = Registry::instance().find("ObjectManagerVDO");
    ASSERT_NE(manager, nullptr);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(manager->sceneNeeds.size(), 1u);
    EXPECT_EQ(manager->sceneNeeds[0].type, "SystemLock");
    // A type derived from a media controller inherits what the controller needs.
    const TypeInfo* vdo = Registry::instance().find("VDOManager");
    // Stops before the null pointer would be used, should the type not be registered.
    ASSERT_NE(vdo, nullptr);
    EXPECT_EQ(vdo->sceneNeeds.size(), 1u);
}

}  // namespace
}  // namespace arbook
