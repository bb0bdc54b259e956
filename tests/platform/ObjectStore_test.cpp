#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/App.h"
#include "platform/ObjectStore.h"

using namespace arbook;

namespace {

class Plain : public Component {
public:
    int value = 7;
};

// Bigger than the store's largest size: made by operator new.
class Bulky : public Component {
public:
    char payload[ObjectStore::kLargest * 2] = {};
};

// Aligned beyond what the store gives.
class Aligned : public Component {
public:
    alignas(64) float lane[16] = {};
};

class Throwing : public Component {
public:
    Throwing() { throw std::runtime_error("no"); }
};

// A store that is released when the test ends (as an App's is).
struct StoreHandle {
    ObjectStore* store;
    explicit StoreHandle(bool reuse) : store(ObjectStore::create(reuse)) {}
    ~StoreHandle() { store->release(); }
};

}  // namespace

TEST(ObjectStore, NodesAndComponentsOfAnAppLieInItsStoreInTheOrderMade) {
    App app;
    Node& a = app.createNode("a");
    Plain& pa = a.addComponent<Plain>();
    Node& b = app.createNode("b", &a);
    auto detached = app.createDetached("c");
    Plain& pc = detached->addComponent<Plain>();
    for (const void* p : {static_cast<const void*>(&a), static_cast<const void*>(&pa), static_cast<const void*>(&b),
                          static_cast<const void*>(detached.get()), static_cast<const void*>(&pc)}) {
        EXPECT_EQ(&ObjectStore::of(p), &app.objects());
    }
    // Made one after another in a fresh store: each lies after the one before.
    EXPECT_LT(static_cast<const void*>(&a), static_cast<const void*>(&pa));
    EXPECT_LT(static_cast<const void*>(&pa), static_cast<const void*>(&b));
    EXPECT_GE(app.objects().liveObjects(), 5u);
    // Made without an app: the shared store.
    auto loose = Component::make<Plain>();
    EXPECT_EQ(&ObjectStore::of(loose.get()), &ObjectStore::shared());
}

TEST(ObjectStore, TearingAScenesDownGivesBackEveryPlace) {
    App app;
    const std::size_t before = app.objects().liveObjects();
    for (int round = 0; round < 3; ++round) {
        Node& root = app.createNode("root");
        for (int i = 0; i < 500; ++i) app.createNode("n" + std::to_string(i), &root).addComponent<Plain>();
        app.tick(1.0 / 60);
        EXPECT_GE(app.objects().liveObjects(), before + 1001);
        root.destroy();
        EXPECT_GE(app.objects().liveObjects(), before + 1001);  // memory stays until the cleanup phase
        app.tick(1.0 / 60);
        EXPECT_EQ(app.objects().liveObjects(), before);
    }
}

TEST(ObjectStore, AStoreThatReusesKeepsToItsBlocksOverRepeatedLoads) {
    StoreHandle h(true);
    ObjectStore& store = *h.store;
    std::size_t blocks = 0;
    for (int round = 0; round < 4; ++round) {
        std::vector<void*> made;
        for (int i = 0; i < 2000; ++i) made.push_back(store.allocate(48 + 16 * (i % 5)));
        if (round == 0) blocks = store.blockCount();
        EXPECT_EQ(store.blockCount(), blocks) << "round " << round;
        for (std::size_t i = 0; i < made.size(); ++i) ObjectStore::deallocate(made[i], 48 + 16 * (i % 5));
        EXPECT_EQ(store.liveObjects(), 0u);
    }
    EXPECT_GT(blocks, 1u);
    // A freed place is the next of its size handed out.
    void* first = store.allocate(100);
    ObjectStore::deallocate(first, 100);
    EXPECT_EQ(store.allocate(100), first);
    ObjectStore::deallocate(first, 100);
}

TEST(ObjectStore, AStoreThatDoesNotReuseHandsOutFreshPlaces) {
    StoreHandle h(false);
    void* first = h.store->allocate(64);
    ObjectStore::deallocate(first, 64);
    void* second = h.store->allocate(64);
    EXPECT_NE(second, first);
    ObjectStore::deallocate(second, 64);
    EXPECT_EQ(h.store->liveObjects(), 0u);
}

TEST(ObjectStore, PlacesAreAlignedForAnyObjectOfTheirSize) {
    StoreHandle h(true);
    for (std::size_t size : {1u, 8u, 15u, 16u, 17u, 208u, 1000u, 1024u}) {
        void* p = h.store->allocate(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
        ObjectStore::deallocate(p, size);
    }
}

TEST(ObjectStore, LargeAndOverAlignedComponentsComeFromOperatorNew) {
    App app;
    Node& n = app.createNode("n");
    const std::size_t before = app.objects().liveObjects();
    Bulky& bulky = n.addComponent<Bulky>();
    Aligned& aligned = n.addComponent<Aligned>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&aligned) % 64, 0u);
    EXPECT_EQ(app.objects().liveObjects(), before);
    bulky.payload[sizeof bulky.payload - 1] = 1;
    aligned.lane[15] = 1;
    auto loose = Component::make<Aligned>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loose.get()) % 64, 0u);
    n.destroy();
    app.tick(1.0 / 60);  // freed through operator delete (the sanitizer build checks the pairing)
}

TEST(ObjectStore, AConstructorThatThrowsGivesItsPlaceBack) {
    App app;
    Node& n = app.createNode("n");
    const std::size_t before = app.objects().liveObjects();
    EXPECT_THROW(n.addComponent<Throwing>(), std::runtime_error);
    EXPECT_EQ(app.objects().liveObjects(), before);
    EXPECT_TRUE(n.components().empty());
}

TEST(ObjectStore, NodesThatOutliveTheirAppKeepTheStore) {
    std::unique_ptr<Node> kept;
    Ref<Node> ref;
    {
        App app;
        kept = app.createDetached("kept");
        kept->addComponent<Plain>().value = 42;
        app.createNode("gone");
        ref = kept.get();
    }
    // The app is gone; the node and its component still read as they were.
    ASSERT_TRUE(ref);
    EXPECT_EQ(kept->name(), "kept");
    EXPECT_EQ(kept->getComponent<Plain>()->value, 42);
    EXPECT_EQ(ObjectStore::of(kept.get()).liveObjects(), 2u);
    kept.reset();  // the last object: the store goes with it (the sanitizer build checks it is freed)
    EXPECT_FALSE(ref);
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under the sanitizer a destroyed node's memory stays poisoned, so a use after the cleanup phase is
// reported rather than reading whatever took its place.
TEST(ObjectStore, FreedPlacesStayPoisonedUnderTheSanitizer) {
    App app;
    Node& n = app.createNode("n");
    Plain& p = n.addComponent<Plain>();
    const void* node = &n;
    const void* component = &p;
    n.destroy();
    app.tick(1.0 / 60);
    EXPECT_TRUE(__asan_address_is_poisoned(node));
    EXPECT_TRUE(__asan_address_is_poisoned(component));
    app.createNode("after");  // a new node of the same size takes a fresh place
    EXPECT_TRUE(__asan_address_is_poisoned(node));
}
#endif
