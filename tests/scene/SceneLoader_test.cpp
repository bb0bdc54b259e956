#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestTypes.h"
#include "platform/SceneLoader.h"

using namespace arbook;
using arbook::test::Holder;
using arbook::test::Target;

namespace {

// Removes the test book's folder when the test program ends.
struct TestBookFolder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("arbook-loader-" + std::to_string(::getpid()));
    ~TestBookFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A book with one asset, "img/pic.png", for the asset checks.
const Book& testBook() {
    static const TestBookFolder folder;
    static const Book book = [] {
        const auto dir = folder.dir;
        std::filesystem::create_directories(dir / "img");
        std::ofstream(dir / "book.json") << R"({"firstScene":"S","scenes":{"S":"s.json"}})";
        std::ofstream(dir / "img/pic.png") << "png";
        std::vector<std::string> errors;
        auto b = Book::open(dir, errors);
        return *b;
    }();
    return book;
}

std::optional<StagedScene> stage(App& app, const std::string& text, SceneProblems& p) {
    return SceneLoader::stageText(app, &testBook(), "scene.json", text, p);
}

// Loads `text` into the app as its scene; fails the test with the errors if it does not load.
bool load(App& app, const std::string& text) {
    SceneProblems p;
    auto staged = stage(app, text, p);
    for (const auto& e : p.errors) ADD_FAILURE() << e;
    if (!staged) return false;
    app.adopt(std::move(staged->roots));
    return true;
}

const char* kGood = R"({
  "nodes": [
    { "name": "A", "layer": 3, "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [
        { "type": "Target", "count": 2, "ratio": 1.5, "label": "hello" },
        { "type": "Holder", "other": "@B/C", "target": "@A", "list": ["@A", "@B"],
          "spots": [ { "x": 1, "y": 2, "marker": "@B/C" } ], "offset": { "x": 4, "z": 6 },
          "tint": "#FF000080", "mood": "Busy", "required": "@A", "picture": "img/pic.png",
          "onPress": [ { "node": "A", "call": "Target.Hit" },
                       { "node": "@A", "call": "Target.Add", "args": [5] },
                       { "node": "@A", "call": "Target.Scale", "args": [2] },
                       { "node": "@A", "call": "Target.Label", "args": ["bound"] },
                       { "node": "@B/C", "call": "Node.SetActive", "args": [false] } ],
          "onToggle": [ { "node": "@A", "call": "Target.Flag" } ] } ] },
    { "name": "B", "active": false, "children": [ { "name": "C" } ] }
  ]
})";

}  // namespace

TEST(SceneLoader, LoadsNodesFieldsReferencesRecordsAndEnums) {
    App app;
    ASSERT_TRUE(load(app, kGood));
    Node* a = app.findPath("A");
    Node* c = app.findPath("B/C");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_NEAR(a->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(app.findPath("B")->activeSelf());
    auto* t = a->getComponent<Target>();
    auto* h = a->getComponent<Holder>();
    ASSERT_TRUE(t && h);
    EXPECT_EQ(t->count, 2);
    EXPECT_FLOAT_EQ(t->ratio, 1.5f);
    EXPECT_EQ(h->other.get(), c);
    EXPECT_EQ(h->target.get(), t);
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[1].get(), app.findPath("B"));
    ASSERT_EQ(h->spots.size(), 1u);
    EXPECT_EQ(h->spots[0].y, 2);
    EXPECT_EQ(h->spots[0].marker.get(), c);
    EXPECT_EQ(h->offset, Vec3(4, 0, 6));
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(h->mood, arbook::test::Mood::Busy);
}

TEST(SceneLoader, BindingsCallWithEachArgumentTypeAndEventValues) {
    App app;
    ASSERT_TRUE(load(app, kGood));
    auto* t = app.findPath("A")->getComponent<Target>();
    auto* h = app.findPath("A")->getComponent<Holder>();
    app.findPath("B")->setActive(true);
    h->onPress();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Hit", "Add 5", "Scale", "Label bound"}));
    EXPECT_EQ(t->count, 2 + 1 + 5);
    EXPECT_FLOAT_EQ(t->ratio, 3.0f);
    EXPECT_FALSE(app.findPath("B/C")->activeSelf());
    h->onToggle(true);
    EXPECT_TRUE(t->flag);
}

TEST(SceneLoader, EveryErrorNamesFileNodeFieldAndReason) {
    const struct {
        const char* name;
        const char* text;
        std::vector<const char*> want;  // every piece must appear in one error line
    } cases[] = {
        {"malformed JSON has line and column", "{\n  \"nodes\": [\n    { \"name\": \"A\" ,, }\n  ]\n}",
         {"scene.json:3:", "malformed JSON"}},
        {"unknown type", R"({"nodes":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
         {"scene.json", "node \"A/B\"", "unknown type \"Nope\""}},
        {"unknown field", R"({"nodes":[{"name":"A","components":[{"type":"Target","cuont":1}]}]})",
         {"node \"A\"", "Target.cuont", "unknown field \"cuont\""}},
        {"wrong value type", R"({"nodes":[{"name":"A","components":[{"type":"Target","count":"two"}]}]})",
         {"node \"A\"", "Target.count", "expected an int, found a string"}},
        {"float where int", R"({"nodes":[{"name":"A","components":[{"type":"Target","count":1.5}]}]})",
         {"Target.count", "expected an int, found a float 1.5"}},
        {"missing node", R"({"nodes":[{"name":"A","components":[{"type":"Holder","other":"@A/Gone"}]}]})",
         {"node \"A\"", "Holder.other", "missing node \"@A/Gone\""}},
        {"missing component", R"({"nodes":[{"name":"A","components":[{"type":"Holder","target":"@A"}]}]})",
         {"Holder.target", "has no Target component"}},
        {"missing asset", R"({"nodes":[{"name":"A","components":[{"type":"Holder","picture":"img/none.png"}]}]})",
         {"Holder.picture", "asset \"img/none.png\" does not exist"}},
        {"a component's own check", R"({"nodes":[{"name":"V","components":[{"type":"VideoPlayer","path":"media/none.mp4"}]}]})",
         {"node \"V\": VideoPlayer", "video \"media/none.mp4\" does not exist in the book"}},
        {"asset outside the book", R"({"nodes":[{"name":"A","components":[{"type":"Holder","picture":"../x.png"}]}]})",
         {"Holder.picture", "stay inside the book"}},
        {"unknown operation",
         R"({"nodes":[{"name":"A","components":[{"type":"Target"},{"type":"Holder","onPress":[{"node":"A","call":"Target.Jump"}]}]}]})",
         {"Holder.onPress[0]", "Target has no operation \"Jump\""}},
        {"wrong argument count",
         R"({"nodes":[{"name":"A","components":[{"type":"Target"},{"type":"Holder","onPress":[{"node":"A","call":"Target.Add","args":[1,2]}]}]}]})",
         {"Holder.onPress[0]", "takes 1 argument(s) (int), given 2"}},
        {"wrong argument type",
         R"({"nodes":[{"name":"A","components":[{"type":"Target"},{"type":"Holder","onPress":[{"node":"A","call":"Target.Add","args":["x"]}]}]}]})",
         {"Holder.onPress[0]", "argument 1 of Target.Add must be int"}},
        {"event values do not fit",
         R"({"nodes":[{"name":"A","components":[{"type":"Target"},{"type":"Holder","onPress":[{"node":"A","call":"Target.Flag"}]}]}]})",
         {"Holder.onPress[0]", "takes (bool) but this event passes ()"}},
        {"bound node lacks the component",
         R"({"nodes":[{"name":"A","components":[{"type":"Holder","onPress":[{"node":"A","call":"Target.Hit"}]}]}]})",
         {"Holder.onPress[0]", "has no Target component"}},
        {"record field", R"({"nodes":[{"name":"A","components":[{"type":"Holder","spots":[{"x":1,"z":2}]}]}]})",
         {"Holder.spots[0].z", "unknown field \"z\" of Spot"}},
        {"enum", R"({"nodes":[{"name":"A","components":[{"type":"Holder","mood":"Angry"}]}]})",
         {"Holder.mood", "expected one of Mood (Calm, Busy, Asleep)"}},
        {"node without name", R"({"nodes":[{"name":"A","children":[{"layer":1}]}]})",
         {"node \"A/[0]\"", "needs a \"name\""}},
        {"layer out of range", R"({"nodes":[{"name":"A","layer":40}]})", {"node \"A\": layer", "0 to 31"}},
        {"not an object", "[1,2]", {"scene.json", "JSON object"}},
        {"number JSON cannot hold", R"({"nodes":[{"name":"A","layer":33333333333E3301}]})",
         {"scene.json", "malformed JSON", "number overflow"}},
        {"deep nesting", nullptr, {"nesting deeper"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        Node& running = app.createNode("running");
        SceneProblems p;
        const std::string text = c.text ? c.text : std::string(10000, '[') + std::string(10000, ']');
        EXPECT_FALSE(stage(app, text, p).has_value());
        ASSERT_FALSE(p.errors.empty());
        bool found = false;
        for (const auto& e : p.errors) {
            bool all = true;
            for (const char* w : c.want) all = all && e.find(w) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << "errors were:\n" << [&] {
            std::string s;
            for (const auto& e : p.errors) s += "  " + e + "\n";
            return s;
        }();
        // Nothing of the failed scene reached the app.
        EXPECT_EQ(app.roots().size(), 1u);
        EXPECT_TRUE(running.alive());
    }
}

TEST(SceneLoader, ReportsEveryErrorNotJustTheFirst) {
    App app;
    SceneProblems p;
    stage(app, R"({"nodes":[{"name":"A","components":[{"type":"Target","count":"x","ratio":"y"},{"type":"Nope"}]}]})",
          p);
    EXPECT_EQ(p.errors.size(), 3u);
}

TEST(SceneLoader, EmptyRequiredReferenceIsAWarning) {
    App app;
    SceneProblems p;
    EXPECT_TRUE(stage(app, R"({"nodes":[{"name":"A","components":[{"type":"Holder"}]}]})", p).has_value());
    ASSERT_EQ(p.warnings.size(), 1u);
    EXPECT_NE(p.warnings[0].find("node \"A\": Holder.required: is not set"), std::string::npos) << p.warnings[0];
}

TEST(SceneLoader, TemplatesAreCopiedWithReferencesIntoTheCopy) {
    App app;
    SceneProblems p;
    auto staged = stage(app, R"({
      "nodes": [ { "name": "Spawner", "components": [ { "type": "Holder", "prefab": "#Die" } ] } ],
      "templates": [
        { "name": "Die", "components": [
            { "type": "Target", "count": 7 },
            { "type": "Holder", "other": "#Die/Face", "target": "#Die", "list": ["@Spawner"],
              "onPress": [ { "node": "#Die", "call": "Target.Hit" } ] } ],
          "children": [ { "name": "Face" } ] } ] })",
                        p);
    ASSERT_TRUE(staged) << (p.errors.empty() ? "" : p.errors.front());
    app.adopt(std::move(staged->roots));
    std::vector<std::unique_ptr<Node>> templates = std::move(staged->templates);
    Node* die = templates.front().get();
    Node* copy = app.instantiate(*die, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->attached());
    auto* h = copy->getComponent<Holder>();
    auto* t = copy->getComponent<Target>();
    EXPECT_EQ(t->count, 7);
    EXPECT_EQ(h->other.get(), copy->findChild("Face"));
    EXPECT_EQ(h->target.get(), t);
    EXPECT_EQ(h->list[0].get(), app.findPath("Spawner"));  // outside the template: unchanged
    h->onPress();
    EXPECT_EQ(t->count, 8);
    EXPECT_EQ(die->getComponent<Target>()->count, 7);
}

TEST(SceneLoader, BookCatalogueAndFailedLoadKeepsRunningScene) {
    const auto dir = std::filesystem::temp_directory_path() / ("arbook-book-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "book.json") << R"({"name":"t","firstScene":"One","scenes":{"One":"scenes/one.json","Two":"scenes/two.json"}})";
    std::ofstream(dir / "scenes/one.json") << R"({"nodes":[{"name":"First","components":[{"type":"Target"}]}]})";
    std::ofstream(dir / "scenes/two.json") << R"({"nodes":[{"name":"Second","components":[{"type":"Target","count":true}]}]})";
    std::vector<std::string> errors;
    auto book = Book::open(dir, errors);
    ASSERT_TRUE(book);
    {
        App app;
        app.setSceneSource(std::make_unique<BookSceneSource>(*book));
        ASSERT_TRUE(app.loadScene("One"));
        app.requestScene("Two");
        app.tick(1.0 / 60);
        EXPECT_EQ(app.sceneName(), "One");
        EXPECT_NE(app.findPath("First"), nullptr);
        EXPECT_TRUE(app.log().contains("scenes/two.json: node \"Second\": Target.count: expected an int", LogLevel::Error));
        EXPECT_FALSE(app.loadScene("Three"));
        EXPECT_TRUE(app.log().contains("no scene \"Three\"", LogLevel::Error));
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneLoader, SetFieldFromTextAndReadBack) {
    App app;
    ASSERT_TRUE(load(app, kGood));
    auto& h = *app.findPath("A")->getComponent<Holder>();
    std::string error;
    EXPECT_TRUE(setFieldFromText(app, h, "offset", "[1, 2, 3]", error)) << error;
    EXPECT_EQ(*fieldText(h, "offset"), "[1.0,2.0,3.0]");
    EXPECT_TRUE(setFieldFromText(app, h, "other", "@A", error)) << error;
    EXPECT_EQ(*fieldText(h, "other"), "\"@A\"");
    EXPECT_FALSE(setFieldFromText(app, h, "other", "@Nowhere", error));
    EXPECT_NE(error.find("missing node"), std::string::npos) << error;
    EXPECT_FALSE(setFieldFromText(app, h, "nosuch", "1", error));
    auto& t = *app.findPath("A")->getComponent<Target>();
    EXPECT_TRUE(setFieldFromText(app, t, "label", "plain words", error));
    EXPECT_EQ(t.label, "plain words");
}

TEST(SceneLoader, StaticsGoBackToStartValuesWithEachApp) {
    {
        App app;
        Target::hits = 5;
    }
    App second;
    EXPECT_EQ(Target::hits, 0);
}
