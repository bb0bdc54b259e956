// One frame of a scene of 1,000 nodes with 200 active per-frame components and 50 pending routines,
// and find-by-name over that scene.

#include <benchmark/benchmark.h>

#include "platform/App.h"

using namespace arbook;

namespace {

class Spinner : public Component {
public:
    void onUpdate() override { node().rotate(Vec3(0, 1, 0), 0.5f); }
};

class Waiter : public Component {};

Routine waitLong() {
    for (;;) co_await seconds(1000.0);
}

// 1,000 nodes in a tree ten levels deep at most: 10 roots, each with 99 descendants in chains of 11.
struct Scene {
    App app;
    Node* last = nullptr;
    Scene() {
        int made = 0, spinners = 0;
        Waiter* w = nullptr;
        for (int r = 0; r < 10; ++r) {
            Node* root = &app.createNode("root" + std::to_string(r));
            ++made;
            for (int chain = 0; chain < 9; ++chain) {
                Node* parent = root;
                for (int d = 0; d < 11 && made < 1000; ++d) {
                    parent = &app.createNode("n" + std::to_string(made), parent);
                    ++made;
                    if (spinners < 200 && made % 5 == 0) {
                        parent->addComponent<Spinner>();
                        ++spinners;
                    }
                    last = parent;
                }
            }
        }
        w = &app.createNode("waiters").addComponent<Waiter>();
        for (int i = 0; i < 50; ++i) w->startRoutine(waitLong());
        app.tick(1.0 / 60);  // starts run here, not in the measured frames
    }
};

void BM_Tick(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.app.tick(1.0 / 60);
    state.counters["nodes"] = 1001;
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
    Scene scene;
    const std::string name = scene.last->name();  // the last node in depth-first order
    for (auto _ : state) benchmark::DoNotOptimize(scene.app.find(name));
}
BENCHMARK(BM_FindByName)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
