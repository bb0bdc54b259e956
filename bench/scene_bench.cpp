// Scene costs: loading a scene file (text to a scene that has run its creation and activation hooks),
// tearing it down, and frames of a node that carries many components. Load and teardown are timed
// apart from the App's own set-up.
//
//   BM_LoadScene/N      staging and adopting a scene of N nodes (every fifth with a per-frame hook)
//   BM_LoadFlatScene/N  the same for N nodes under one root, each referring to its neighbour
//   BM_TeardownScene/N  destroying that scene (every hook of destruction, memory released)
//   BM_OneNodeFrame/N   one frame of a node with N components that have a per-frame hook
//   BM_OneNodeBuild/N   adding N such components to one node, their first frame, and the teardown

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/App.h"
#include "platform/Event.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"

using namespace arbook;

namespace {

class Widget : public Component {
public:
    int count = 0;
    float weight = 1;
    std::string label;
    Vec3 offset{0, 0, 0};
    Ref<Node> target;
    Event<> onClick;
    void Press() { ++count; }
};

// A component with a per-frame hook (it sits in the update and late-update lists).
class Ticker : public Component {
public:
    int frames = 0;
    void onUpdate() override { ++frames; }
    void onLateUpdate() override { ++frames; }
};

}  // namespace

ARBOOK_REGISTER(Widget) {
    type.field("count", &Widget::count)
        .field("weight", &Widget::weight)
        .field("label", &Widget::label)
        .field("offset", &Widget::offset)
        .field("target", &Widget::target)
        .field("onClick", &Widget::onClick)
        .op("Press", &Widget::Press);
}

ARBOOK_REGISTER(Ticker) { type.field("frames", &Ticker::frames); }

namespace {

// Groups of 99 children (nodes / 100 groups), every child with a Widget that refers to the group and
// binds a click, and every fifth node with a Ticker as well.
std::string makeScene(int nodeCount) {
    const int groups = nodeCount / 100;
    Json nodes = Json::array();
    int n = 0;
    for (int g = 0; g < groups; ++g) {
        Json group = {{"name", "G" + std::to_string(g)}, {"children", Json::array()}};
        if (n++ % 5 == 0) group["components"] = Json::array({{{"type", "Ticker"}}});
        for (int i = 0; i < 99; ++i) {
            Json widget = {{"type", "Widget"},
                           {"count", i},
                           {"weight", 0.5},
                           {"label", "item " + std::to_string(i)},
                           {"offset", {1, 2, 3}},
                           {"target", "@G" + std::to_string(g)},
                           {"onClick", Json::array({{{"node", "@G" + std::to_string(g) + "/N" + std::to_string(i)},
                                                     {"call", "Widget.Press"}}})}};
            Json components = Json::array({widget});
            if (n++ % 5 == 0) components.push_back({{"type", "Ticker"}});
            group["children"].push_back(
                {{"name", "N" + std::to_string(i)}, {"position", {i, 0, 0}}, {"components", components}});
        }
        nodes.push_back(std::move(group));
    }
    return Json{{"nodes", nodes}}.dump(1);
}

// One root with N children, each with a Widget that refers to the next child and binds a click on
// itself: references into a wide node.
std::string makeFlatScene(int nodeCount) {
    Json children = Json::array();
    for (int i = 0; i < nodeCount; ++i) {
        const std::string self = "@Flat/N" + std::to_string(i);
        Json widget = {{"type", "Widget"},
                       {"count", i},
                       {"target", "@Flat/N" + std::to_string((i + 1) % nodeCount)},
                       {"onClick", Json::array({{{"node", self}, {"call", "Widget.Press"}}})}};
        children.push_back({{"name", "N" + std::to_string(i)}, {"components", Json::array({widget})}});
    }
    return Json{{"nodes", Json::array({{{"name", "Flat"}, {"children", children}}})}}.dump(1);
}

void load(App& app, const std::string& text, benchmark::State& state) {
    SceneProblems problems;
    auto staged = SceneLoader::stageText(app, nullptr, "bench.json", text, problems);
    if (!staged) {
        state.SkipWithError("scene did not load");
        return;
    }
    app.adopt(std::move(staged->roots));
}

// Times staging and adopting `text`, each time into a new App (its set-up and release untimed).
void timeLoads(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<App>();
        state.ResumeTiming();
        load(*app, text, state);
        benchmark::DoNotOptimize(app->roots().size());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_LoadScene(benchmark::State& state) { timeLoads(state, makeScene(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadFlatScene(benchmark::State& state) { timeLoads(state, makeFlatScene(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_LoadFlatScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TeardownScene(benchmark::State& state) {
    const std::string text = makeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<App>();
        load(*app, text, state);
        app->tick(1.0 / 60);  // started, in every per-frame list
        state.ResumeTiming();
        for (Node* root : app->roots()) root->destroy();
        app->tick(1.0 / 60);  // the cleanup phase releases the memory
        benchmark::DoNotOptimize(app->roots().size());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TeardownScene)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_OneNodeFrame(benchmark::State& state) {
    App app;
    Node& node = app.createNode("Crowded");
    for (int i = 0; i < state.range(0); ++i) node.addComponent<Ticker>();
    app.tick(1.0 / 60);
    for (auto _ : state) app.tick(1.0 / 60);
}
BENCHMARK(BM_OneNodeFrame)->Arg(400)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_OneNodeBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<App>();
        state.ResumeTiming();
        Node& node = app->createNode("Crowded");
        for (int i = 0; i < state.range(0); ++i) node.addComponent<Ticker>();
        app->tick(1.0 / 60);
        node.destroy();
        app->tick(1.0 / 60);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneNodeBuild)->Arg(400)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
