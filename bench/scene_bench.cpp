// Loading a scene file of 1,000 nodes (text to a scene that has run its creation and activation hooks).

#include <benchmark/benchmark.h>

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

namespace {

// 10 groups of 99 children, every node with a Widget that refers to the group and binds a click.
std::string makeScene() {
    Json nodes = Json::array();
    for (int g = 0; g < 10; ++g) {
        Json group = {{"name", "G" + std::to_string(g)}, {"children", Json::array()}};
        for (int i = 0; i < 99; ++i) {
            Json widget = {{"type", "Widget"},
                           {"count", i},
                           {"weight", 0.5},
                           {"label", "item " + std::to_string(i)},
                           {"offset", {1, 2, 3}},
                           {"target", "@G" + std::to_string(g)},
                           {"onClick", Json::array({{{"node", "@G" + std::to_string(g) + "/N" + std::to_string(i)},
                                                     {"call", "Widget.Press"}}})}};
            group["children"].push_back(
                {{"name", "N" + std::to_string(i)}, {"position", {i, 0, 0}}, {"components", Json::array({widget})}});
        }
        nodes.push_back(std::move(group));
    }
    return Json{{"nodes", nodes}}.dump(1);
}

void BM_LoadScene(benchmark::State& state) {
    const std::string text = makeScene();
    for (auto _ : state) {
        App app;
        SceneProblems problems;
        auto staged = SceneLoader::stageText(app, nullptr, "bench.json", text, problems);
        if (!staged) state.SkipWithError("scene did not load");
        app.adopt(std::move(staged->roots));
        benchmark::DoNotOptimize(app.roots().size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
