/*
 * Turns scene text into nodes through SceneLoader and checks the fields, references and event
 * bindings that result, or the errors when the text is refused. Staging builds the scene apart
 * from the app, and adopt then hands the roots over, so a refused scene leaves the running one
 * alone. Several tests share one scene text and one temporary book, which is made on first use and
 * gives asset paths something to be checked against. Further tests compare reading fields from the
 * tree with reading them from Json, and pin down error positions, nesting depth and the search for
 * references.
 */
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
        // The overload with an error code does not throw, which matters because an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A book with one asset, "img/pic.png", for the asset checks.
const Book& testBook() {
    // The folder is declared before the book, and statics are destroyed in reverse order, so the
    // files go only after the book object is gone.
    static const TestBookFolder folder;
    static const Book book = [] {
        const auto dir = folder.dir;
        std::filesystem::create_directories(dir / "img");
        // The scene file s.json is named but not written; tests using this book hand their scene
        // text straight to the loader.
        std::ofstream(dir / "book.json") << R"({"firstScene":"S","scenes":{"S":"s.json"}})";
        // The content is not a real image. The asset checks here ask whether the file exists.
        std::ofstream(dir / "img/pic.png") << "png";
        std::vector<std::string> errors;
        auto b = Book::open(dir, errors);
        return *b;
    }();
    return book;
}

// Builds the scene without attaching it to the app; messages name it as scene.json. The caller
// must adopt the roots for findPath to see them.
std::optional<StagedScene> stage(App& app, const std::string& text, SceneProblems& p) {
    return SceneLoader::stageText(app, &testBook(), "scene.json", text, p);
}

// Loads `text` into the app as its scene; fails the test with the errors if it does not load.
bool load(App& app, const std::string& text) {
    SceneProblems p;
    auto staged = stage(app, text, p);
    // Errors are reported before the result is tested, so a failing load shows its reasons.
    // Warnings are not looked at.
    for (const auto& e : p.errors) ADD_FAILURE() << e;
    if (!staged) return false;
    app.adopt(std::move(staged->roots));
    return true;
}

// The Holder on A points to B and B/C, which come later in the text, so references can be resolved
// only after the nodes have been built. Nodes in event calls are written both as "A" and as "@A",
// and both forms must work.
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
    // A null pointer here would crash the checks below, hence an assertion that ends the test.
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
    // The text names just the node "@A"; the type of the field makes the reference point to the
    // Target component on it.
    EXPECT_EQ(h->target.get(), t);
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[1].get(), app.findPath("B"));
    ASSERT_EQ(h->spots.size(), 1u);
    EXPECT_EQ(h->spots[0].y, 2);
    EXPECT_EQ(h->spots[0].marker.get(), c);
    // The object form may leave a member out: with x 4 and z 6 given, y is 0.
    EXPECT_EQ(h->offset, Vec3(4, 0, 6));
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(h->mood, arbook::test::Mood::Busy);
}

TEST(SceneLoader, BindingsCallWithEachArgumentTypeAndEventValues) {
    App app;
    ASSERT_TRUE(load(app, kGood));
    auto* t = app.findPath("A")->getComponent<Target>();
    auto* h = app.findPath("A")->getComponent<Holder>();
    // With B active, C sits in an active branch when the last call of onPress switches C itself
    // off.
    app.findPath("B")->setActive(true);
    h->onPress();
    // Calls run in the order of the file. The list has four entries for five bindings because
    // SetActive goes to node C and not to this Target.
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Hit", "Add 5", "Scale", "Label bound"}));
    // The file gives 2, Hit adds 1 and Add adds 5, which makes 8.
    EXPECT_EQ(t->count, 2 + 1 + 5);
    // The file's 1.5 is scaled by the argument 2.
    EXPECT_FLOAT_EQ(t->ratio, 3.0f);
    EXPECT_FALSE(app.findPath("B/C")->activeSelf());
    // The Flag binding has no args in the file, so the value passed by the event itself becomes
    // its argument.
    h->onToggle(true);
    EXPECT_TRUE(t->flag);
}

TEST(SceneLoader, EveryErrorNamesFileNodeFieldAndReason) {
    // Each row is a scene with one fault and the pieces its message must hold. A node without a
    // name is located by its index among its siblings, as in "A/[0]", and list entries in fields
    // likewise, as in "Holder.onPress[0]".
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
        // A node present before the failed load, so that the checks at the end can tell whether
        // the loader added or removed roots.
        Node& running = app.createNode("running");
        SceneProblems p;
        // A null text stands for the generated row: 10000 opening and 10000 closing brackets, far
        // beyond the nesting the loader accepts.
        const std::string text = c.text ? c.text : std::string(10000, '[') + std::string(10000, ']');
        EXPECT_FALSE(stage(app, text, p).has_value());
        ASSERT_FALSE(p.errors.empty());
        bool found = false;
        for (const auto& e : p.errors) {
            // The pieces must all be in the same error; pieces spread over two messages do not
            // count.
            bool all = true;
            for (const char* w : c.want) all = all && e.find(w) != std::string::npos;
            found = found || all;
        }
        // The function called on the spot joins the errors into one text. The streamed part is
        // evaluated only if the check fails.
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
    // The two strings given for count and ratio make one error each and the unknown type makes the
    // third, so a bad field stops neither the rest of its component nor the next one.
    EXPECT_EQ(p.errors.size(), 3u);
}

TEST(SceneLoader, EmptyRequiredReferenceIsAWarning) {
    App app;
    SceneProblems p;
    // The scene still loads. Exactly one warning is expected, so the other references left empty
    // on this Holder must stay silent.
    EXPECT_TRUE(stage(app, R"({"nodes":[{"name":"A","components":[{"type":"Holder"}]}]})", p).has_value());
    ASSERT_EQ(p.warnings.size(), 1u);
    EXPECT_NE(p.warnings[0].find("node \"A\": Holder.required: is not set"), std::string::npos) << p.warnings[0];
}

TEST(SceneLoader, TemplatesAreCopiedWithReferencesIntoTheCopy) {
    App app;
    SceneProblems p;
    // The template refers to itself with "#Die", to its child with "#Die/Face" and to a scene node
    // with "@Spawner". Copying must redirect the first two kinds and leave the third.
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
    // Adopting takes the roots alone, so the templates need an owner for as long as die is used.
    // Being declared after app, the list is destroyed before it.
    std::vector<std::unique_ptr<Node>> templates = std::move(staged->templates);
    Node* die = templates.front().get();
    Node* copy = app.instantiate(*die, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->attached());
    auto* h = copy->getComponent<Holder>();
    auto* t = copy->getComponent<Target>();
    EXPECT_EQ(t->count, 7);
    // Comparing with the child of the copy shows that the reference was redirected; one still
    // pointing into the template would give a different node.
    EXPECT_EQ(h->other.get(), copy->findChild("Face"));
    EXPECT_EQ(h->target.get(), t);
    EXPECT_EQ(h->list[0].get(), app.findPath("Spawner"));  // outside the template: unchanged
    // The event binding must be redirected as well: the copy goes from 7 to 8 while the template
    // keeps 7.
    h->onPress();
    EXPECT_EQ(t->count, 8);
    EXPECT_EQ(die->getComponent<Target>()->count, 7);
}

TEST(SceneLoader, BookCatalogueAndFailedLoadKeepsRunningScene) {
    // This test needs scene files that can be loaded by name, so it makes a book of its own and
    // does not use the shared one.
    const auto dir = std::filesystem::temp_directory_path() / ("arbook-book-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "book.json") << R"({"name":"t","firstScene":"One","scenes":{"One":"scenes/one.json","Two":"scenes/two.json"}})";
    std::ofstream(dir / "scenes/one.json") << R"({"nodes":[{"name":"First","components":[{"type":"Target"}]}]})";
    // The fault is count, which is a bool where an int is expected.
    std::ofstream(dir / "scenes/two.json") << R"({"nodes":[{"name":"Second","components":[{"type":"Target","count":true}]}]})";
    std::vector<std::string> errors;
    auto book = Book::open(dir, errors);
    ASSERT_TRUE(book);
    {
        // The inner block ends the app before its book folder is removed.
        App app;
        app.setSceneSource(std::make_unique<BookSceneSource>(*book));
        ASSERT_TRUE(app.loadScene("One"));
        // By the time the tick returns, Two has been tried and refused, and One must still be
        // running with its nodes in place.
        app.requestScene("Two");
        app.tick(1.0 / 60);
        EXPECT_EQ(app.sceneName(), "One");
        EXPECT_NE(app.findPath("First"), nullptr);
        EXPECT_TRUE(app.log().contains("scenes/two.json: node \"Second\": Target.count: expected an int", LogLevel::Error));
        // A name the book does not list is refused as well, with the reason in the log.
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
    // A vector reads back as an array of floats, whatever form it was written in: the scene text
    // gave this field as an object.
    EXPECT_EQ(*fieldText(h, "offset"), "[1.0,2.0,3.0]");
    EXPECT_TRUE(setFieldFromText(app, h, "other", "@A", error)) << error;
    // The value comes back as JSON text, so the quotes belong to it.
    EXPECT_EQ(*fieldText(h, "other"), "\"@A\"");
    // An unresolved reference makes the call return false and put its reason in error, which the
    // next line reads.
    EXPECT_FALSE(setFieldFromText(app, h, "other", "@Nowhere", error));
    EXPECT_NE(error.find("missing node"), std::string::npos) << error;
    EXPECT_FALSE(setFieldFromText(app, h, "nosuch", "1", error));
    auto& t = *app.findPath("A")->getComponent<Target>();
    // Bare words are not valid JSON, yet they are accepted as the value of a string field.
    EXPECT_TRUE(setFieldFromText(app, t, "label", "plain words", error));
    EXPECT_EQ(t.label, "plain words");
}

TEST(SceneLoader, StaticsGoBackToStartValuesWithEachApp) {
    {
        App app;
        // The block ends this app with hits still at 5; by the time the second app exists, the
        // static must be back at 0.
        Target::hits = 5;
    }
    App second;
    EXPECT_EQ(Target::hits, 0);
}

namespace {

// Every kind of field the tree reader reads directly, for the comparison below.
class FieldGauge : public Component {
public:
    // Several start values differ from zero, so the saved text can tell a field that was left
    // alone from one that was cleared.
    bool flag = false;
    int count = 7;
    float ratio = 0.5f;
    double level = 0.25;
    std::string label = "none";
    Vec2 size{1, 2};
    Vec3 offset{1, 2, 3};
    Color tint{0.1f, 0.2f, 0.3f, 0.4f};
    arbook::test::Mood mood = arbook::test::Mood::Busy;
    AssetPath picture;
    Ref<Node> other;
    Ref<Target> target;
    std::vector<int> counts;
    std::vector<Ref<Node>> nodes;
    std::vector<arbook::test::Spot> spots;
    Event<float> onSlide;
};

// A read context that resolves "@path" in the app, checks assets in the test book and records
// every error with its location.
class RecordingContext : public ReadContext {
public:
    explicit RecordingContext(App& app) : app_(app) {}
    // The location is put in front when the error is raised, so it must be set before a field is
    // loaded.
    void error(const std::string& what) override { errors.push_back(location + ": " + what); }
    // Accepts just "@" followed by at least one more character: "@B/C" looks up "B/C", while "A"
    // or a lone "@" gives null and an error.
    Node* resolveNode(const std::string& ref) override {
        Node* n = ref.size() > 1 && ref[0] == '@' ? app_.findPath(ref.substr(1)) : nullptr;
        if (!n) error("no node " + ref);
        return n;
    }
    bool assetExists(const std::string& path) override { return testBook().hasFile(path); }
    // Holds work back until finish, so that a field can put off a part of its loading.
    void later(std::function<void()> work) override { deferred_.push_back(std::move(work)); }
    // Must run before errors or field values are compared, since held-back work may still change
    // both. Work run here must not call later, because adding to the list would invalidate the
    // loop over it.
    void finish() {
        for (auto& w : deferred_) w();
        deferred_.clear();
    }
    std::vector<std::string> errors;

private:
    // Held by reference, so the app must outlive the context.
    App& app_;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace

// The comparison below walks this registered list, so a member of FieldGauge that is not
// registered here would go unchecked.
ARBOOK_REGISTER(FieldGauge) {
    type.field("flag", &FieldGauge::flag)
        .field("count", &FieldGauge::count)
        .field("ratio", &FieldGauge::ratio)
        .field("level", &FieldGauge::level)
        .field("label", &FieldGauge::label)
        .field("size", &FieldGauge::size)
        .field("offset", &FieldGauge::offset)
        .field("tint", &FieldGauge::tint)
        .field("mood", &FieldGauge::mood)
        .field("picture", &FieldGauge::picture)
        .field("other", &FieldGauge::other)
        .field("target", &FieldGauge::target)
        .field("counts", &FieldGauge::counts)
        .field("nodes", &FieldGauge::nodes)
        .field("spots", &FieldGauge::spots)
        .field("onSlide", &FieldGauge::onSlide);
}

// The loader reads field values from its tree; a field read from Json (scenarios, tools, web replies)
// must come out the same, value for value and message for message, for every form a file may hold.
TEST(SceneLoader, FieldsReadFromTheTreeAsFromJson) {
    // Each text is tried on each field, so many pairs do not fit and their messages get compared
    // too. The large numbers sit around integer limits: 3000000000 exceeds a 32-bit int,
    // 9223372036854775808 is one above the largest signed 64-bit value, and 18446744073709551615
    // is the largest unsigned one.
    const char* const values[] = {
        "true", "false", "null", "0", "1", "-1", "7", "1.5", "-0.0", "3000000000", "-3000000000",
        "18446744073709551615", "9223372036854775808", "1e30", "\"\"", "\"x\"", "\"Busy\"", "\"Angry\"", "\"#FF000080\"",
        "\"#GG0000\"", "\"img/pic.png\"", "\"img/none.png\"", "\"../x.png\"", "\"models/a.gltf#Wave\"", "\"@A\"",
        "\"@B/C\"", "\"@Nope\"", "\"A\"", "[]", "[1,2]", "[1,2,3]", "[1,2,3,4]", "[1,2,3,4,5]", "[1,\"a\",3]",
        "[1.5,-2,3e2]", "[true]", "[\"@A\",\"@B\"]", "[\"@A\",5]", "[1,2.5,-3]", "{}", "{\"x\":4,\"z\":6}",
        "{\"w\":1}", "{\"x\":\"a\"}", "[{\"x\":1,\"y\":2,\"marker\":\"@B/C\"}]", "[{\"x\":1,\"q\":2}]",
        "[{\"node\":\"@A\",\"call\":\"Target.Add\",\"args\":[5]}]", "[{\"node\":\"A\",\"call\":\"Target.Scale\"}]",
        "[{\"node\":\"@A\",\"call\":\"Target.Jump\"}]", "[{\"node\":\"@A\",\"call\":\"Target.Add\",\"args\":[\"x\"]}]",
        "[{\"node\":\"@B/C\",\"call\":\"Node.SetActive\",\"args\":[false]}]", "[{\"node\":\"@A\",\"call\":\"Nope.X\"}]",
        "[{\"node\":\"@A\",\"call\":\"Target.Hit\",\"extra\":1}]", "[{\"call\":\"Target.Hit\"}]", "[7]",
    };
    App app;
    // Supplies the nodes A, B and B/C and the Target on A that the references and calls in the
    // table name.
    ASSERT_TRUE(load(app, kGood));
    const TypeInfo* gauge = Registry::instance().find("FieldGauge");
    ASSERT_NE(gauge, nullptr);
    int readDirectly = 0;
    for (const FieldInfo& f : gauge->fields) {
        for (const char* text : values) {
            SCOPED_TRACE(f.name + " = " + text);
            Node& node = app.createNode("X");
            // Two fresh gauges per pair start from equal values, so nothing read earlier can hide
            // a difference.
            auto& viaJson = node.addComponent<FieldGauge>();
            auto& viaTree = node.addComponent<FieldGauge>();
            JsonTree tree;
            ASSERT_TRUE(tree.read(text, 256));
            RecordingContext a(app), b(app);
            // Both contexts get the same location, as it becomes part of the messages compared
            // below.
            a.location = b.location = "X." + f.name;
            const bool okJson = f.load(f.self(viaJson), Json::parse(text), a);
            a.finish();
            // Stops the test if a field has no reader for the tree, since calling an empty
            // function would throw.
            ASSERT_TRUE(f.loadTree);
            const bool okTree = f.loadTree(f.self(viaTree), tree.root(), b);
            b.finish();
            EXPECT_EQ(okJson, okTree);
            EXPECT_EQ(a.errors, b.errors);
            // The saved text is compared after failed loads too, so both readers must also leave a
            // field in the same state when they refuse a value.
            EXPECT_EQ(f.save(f.self(viaJson)).dump(), f.save(f.self(viaTree)).dump());
            readDirectly += okTree ? 1 : 0;
            // Removes the node again, so that the many pairs do not pile up roots in the app.
            node.destroy();
        }
    }
    EXPECT_GT(readDirectly, 100);  // the table holds many forms that load, not only errors
}

// Files the flat reader leaves to the full parser load as before (a key given twice keeps its last
// value); a number too small for a double reads as 0, a byte-order mark is skipped.
TEST(SceneLoader, FilesLeftToTheFullParserLoadAsBefore) {
    App app;
    // Layer is given as 1 and then as 4, so 4 is expected; the x of 1e-400 lies below the smallest
    // double and becomes 0.
    ASSERT_TRUE(load(app, R"({"nodes":[{"name":"A","layer":1,"position":[1e-400,2,3],"layer":4}]})"));
    Node* a = app.findPath("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer(), 4);
    EXPECT_EQ(a->localPosition(), Vec3(0, 2, 3));
    App second;
    ASSERT_TRUE(load(second, "\xEF\xBB\xBF{\"nodes\":[{\"name\":\"Bom\"}]}"));
    EXPECT_NE(second.findPath("Bom"), nullptr);
    // Nesting: 256 levels are read (and refused as a node list), 257 are refused before reading.
    for (const int depth : {256, 257}) {
        SCOPED_TRACE(depth);
        App deep;
        SceneProblems p;
        // The outer object is a level of its own, hence depth - 1 brackets: 256 stands for one
        // object around 255 arrays.
        const std::string text = "{\"nodes\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
        EXPECT_FALSE(stage(deep, text, p).has_value());
        ASSERT_EQ(p.errors.size(), 1u);
        // Checks both directions: at 257 the message must speak of nesting, and at 256 it must
        // not, although that text is refused as well.
        EXPECT_EQ(p.errors[0].find("nesting deeper") != std::string::npos, depth == 257) << p.errors[0];
    }
}

// Malformed files are reported by the full parser at the token that does not fit.
TEST(SceneLoader, MalformedFilesNameLineAndColumn) {
    // Messages are compared whole. In the first row the second comma is at column 20. In the
    // second the missing comma is noticed at the next line's brace, column 3. In the third the
    // byte C3 starts a two-byte letter that a quote cuts short, and the column, 21, is where the
    // string begins and not where the byte is.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\n  \"nodes\": [\n    { \"name\": \"A\" ,, }\n  ]\n}",
         "scene.json:3:20: malformed JSON in object key: unexpected ','; expected string literal"},
        {"{\"nodes\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n]}",
         "scene.json:3:3: malformed JSON in array: unexpected '{'; expected ']'"},
        {"{\"nodes\": [{\"name\": \"caf\xC3\"}]}",
         "scene.json:1:21: malformed JSON in value: invalid string: ill-formed UTF-8 byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        App app;
        SceneProblems p;
        EXPECT_FALSE(stage(app, c.text, p).has_value());
        ASSERT_EQ(p.errors.size(), 1u);
        EXPECT_EQ(p.errors[0], c.error);
    }
}

// Names with escapes and non-ASCII letters, and references among many roots (found through an
// index of their names) and among roots of the same name (the first under which the path goes on).
TEST(SceneLoader, ReferencesFindNodesByTextAndAmongManyRoots) {
    // The order of the pieces fixes the root indexes used below: R0 to R39 are 0 to 39, the two
    // Dup nodes 40 and 41, the escaped name 42, Wide 43, W 44 and H 45.
    std::string nodes;
    for (int i = 0; i < 40; ++i) nodes += "{\"name\":\"R" + std::to_string(i) + "\"},";
    nodes += R"({"name":"Dup"},{"name":"Dup","children":[{"name":"X"}]},{"name":"\u0e01\u0e02 \"q\""},)";
    // A wide node (its children found through an index): the first child of a name is taken.
    nodes += R"({"name":"Wide","children":[)";
    // C0 to C29 become children 0 to 29, the two Twin nodes 30 and 31, and C3x 32. The name C3x
    // begins like C3, so a lookup has to compare whole names.
    for (int i = 0; i < 30; ++i) nodes += "{\"name\":\"C" + std::to_string(i) + "\"},";
    nodes += R"({"name":"Twin","tag":"first"},{"name":"Twin","tag":"second"},{"name":"C3x","children":[{"name":"Leaf"}]}]},)";
    nodes += R"({"name":"W","components":[{"type":"Holder","list":["@Wide/C17","@Wide/Twin","@Wide/C3x/Leaf","@Wide/C0"]}]},)";
    // The last piece has no trailing comma, which lets the cases further down append one more
    // node. Its third list entry writes one letter directly and one as an escape, while the node's
    // name escapes both, so they match only once decoded.
    nodes += R"({"name":"H","components":[{"type":"Target","label":"a\"b\\n\u00e9"},
        {"type":"Holder","other":"@Dup/X","list":["@Dup","@R39","@ก\u0e02 \"q\""],"target":"@H"}]})";
    App app;
    ASSERT_TRUE(load(app, "{\"nodes\":[" + nodes + "]}"));
    auto* h = app.findPath("H")->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(app.findPath("H")->getComponent<Target>()->label, "a\"b\\n\xC3\xA9");
    // The first Dup has no child X, so the search must go on to the second, root 41.
    EXPECT_EQ(h->other.get(), app.roots()[41]->findChild("X"));
    ASSERT_EQ(h->list.size(), 3u);
    // With no further path to follow, the first of the two Dup roots is taken.
    EXPECT_EQ(h->list[0].get(), app.roots()[40]);
    EXPECT_EQ(h->list[1].get(), app.roots()[39]);
    EXPECT_EQ(h->list[2].get(), app.roots()[42]);
    EXPECT_EQ(app.roots()[42]->name(), "\xE0\xB8\x81\xE0\xB8\x82 \"q\"");
    const Node* wide = app.roots()[43];
    auto* w = app.findPath("W")->getComponent<Holder>();
    ASSERT_EQ(w->list.size(), 4u);
    EXPECT_EQ(w->list[0].get(), wide->child(17));
    EXPECT_EQ(w->list[1].get(), wide->child(30));
    // Confirms by the tag that the earlier of the two Twin children was taken.
    EXPECT_EQ(w->list[1]->tag(), "first");
    EXPECT_EQ(w->list[2].get(), wide->child(32)->child(0));
    EXPECT_EQ(w->list[3].get(), wide->child(0));

    SceneProblems p;
    // The app already holds this scene, but the text is staged on its own and refused. "@Hx"
    // matches no root, and the message suggests the similar "@H".
    EXPECT_FALSE(stage(app, "{\"nodes\":[" + nodes + R"(,{"name":"Z","components":[{"type":"Holder","other":"@Hx"}]}]})", p)
                     .has_value());
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_EQ(p.errors[0],
              "scene.json: node \"Z\": Holder.other: reference to a missing node \"@Hx\"; did you mean \"@H\"?");
    // The hint looks below every root of the name, as the search does: X is under the second Dup.
    SceneProblems q;
    EXPECT_FALSE(stage(app, "{\"nodes\":[" + nodes + R"(,{"name":"Z","components":[{"type":"Holder","other":"@Dup/Xx"}]}]})", q)
                     .has_value());
    ASSERT_EQ(q.errors.size(), 1u);
    EXPECT_EQ(q.errors[0],
              "scene.json: node \"Z\": Holder.other: reference to a missing node \"@Dup/Xx\"; did you mean \"@Dup/X\"?");
}
