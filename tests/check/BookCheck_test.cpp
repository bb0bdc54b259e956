// `arbook check` on small books that each hold one fault a run would meet: every one gets a located
// error or warning, with the run's own decoders looking inside the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/check/BookCheck.h"
#include "app/check/DesktopAssetProbe.h"
#include "backends/sdl/PngWriter.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// An AR book that checks clean: a lock controller with every reference it needs, one tracked page
// (page12 of the demo's first dataset) whose content is a picture, a model and a video.
const char* const kGoodScene = R"({ "nodes": [
  { "name": "ARCamera", "components": [ { "type": "Camera" } ] },
  { "name": "LockCamera", "components": [ { "type": "Camera" } ] },
  { "name": "Full", "components": [ { "type": "Canvas" } ] },
  { "name": "Screen", "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "Close" }, { "name": "Like" }, { "name": "Back" }, { "name": "Reset" }, { "name": "Adjust" } ] },
  { "name": "Rig" }, { "name": "OnLock" },
  { "name": "SystemLock", "components": [ { "type": "SystemLock",
      "closebtn": "@Screen/Close", "likeBtn": "@Screen/Like", "backBtn": "@Screen/Back", "resetBtn": "@Screen/Reset",
      "resetCamera": "@Rig", "panelAdjustModel": "@Screen/Adjust", "onLock": "@OnLock", "canvasFull": "@Full",
      "arCam": "@ARCamera", "posCam": "@LockCamera" } ] },
  { "name": "Page12", "components": [ { "type": "ImageTarget", "targetName": "page12", "arCamera": "@ARCamera" },
                                      { "type": "ObjectManagerVDO", "content": "@Page12/Content" } ],
    "children": [ { "name": "Content", "components": [
        { "type": "MeshFilter", "mesh": "models/screen.gltf" }, { "type": "Renderer" },
        { "type": "VideoPlayer", "path": "media/globe.mp4" } ],
      "children": [ { "name": "Picture", "components": [ { "type": "Image", "sprite": "pictures/p.png" } ] } ] } ] }
] })";

// Holds one small book per test. The catalogue and the scene stay as text in memory until check()
// writes them, so a test edits the strings first and checks afterwards. The members are public
// because the change functions in the fault table are plain lambdas that reach into the fixture
// from outside.
class BookCheckTest : public ::testing::Test {
public:
    void SetUp() override {
        // The folder is named after the running test, which keeps the tests of this fixture out of
        // each other's files. A parameterised test has a slash in its name and so gets a nested
        // folder, which create_directories makes in one go.
        dir = fs::path(::testing::TempDir()) /
              ("bookcheck-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed never reached TearDown. Its leftovers must go first, because
        // copy_file fails when the destination already exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        const fs::path demo = fs::path(ARBOOK_SOURCE_DIR) / "books/demo";
        fs::create_directories(dir / "TrackerData");
        for (const char* f : {"TrackerData/Book1.xml", "TrackerData/Book1.dat"}) fs::copy_file(demo / f, dir / f);
        fs::create_directories(dir / "models");
        fs::copy_file(demo / "models/screen.gltf", dir / "models/screen.gltf");
        fs::create_directories(dir / "media");
        fs::copy_file(demo / "media/globe.mp4", dir / "media/globe.mp4");
        fs::create_directories(dir / "pictures");
        // Two by two pixels of four bytes each make the 16 bytes, all set to 200. It has to be a
        // real PNG, since the check decodes pictures and the good book must pass.
        RgbaImage png{2, 2, std::vector<std::uint8_t>(16, 200)};
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so a book without its picture
        // is not blamed on the checker.
        ASSERT_TRUE(writePng(dir / "pictures/p.png", png, error)) << error;
        catalogue = R"({ "firstScene": "AR", "scenes": { "AR": "scenes/ar.json" },
                         "settings": { "tracker.files": "TrackerData/Book1.dat,TrackerData/Book1.xml" } })";
        // A copy, so that each test edits its own scene and the constant stays good for the next.
        scene = kGoodScene;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Makes the parent folders as needed and replaces a file that is there; an empty text
    // therefore leaves a file of zero bytes. Binary mode keeps line ends as given. The temporary
    // stream closes at the end of the statement, so the bytes are on disk before the checker opens
    // the file.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative, std::ios::binary) << text;
    }
    // Writes book.json and the AR scene, then checks the book.
    int check() {
        // Both JSON files are rewritten on every call. A test that wrote them directly would lose
        // its change here, so faults in them go through the two strings. Media, models and
        // pictures are not touched, so a fault written to those before the call stays.
        write("book.json", catalogue);
        write("scenes/ar.json", scene);
        DesktopAssetProbe probe;
        std::ostringstream o, e;
        const int code = checkBook(dir, probe, o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    // Changes the first occurrence only, so the text given must be long enough to pick out the
    // right place. Text that is not found fails the test: otherwise the unchanged good book would
    // be checked, and the missing report would look like the checker's doing.
    void replace(const std::string& from, const std::string& to) {
        const auto at = scene.find(from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the scene has no " << from;
            return;
        }
        scene.replace(at, from.size(), to);
    }

    fs::path dir;
    std::string catalogue, scene, out, err;
};

TEST_F(BookCheckTest, TheGoodBookChecksClean) {
    EXPECT_EQ(check(), 0) << err;
    // Must be exactly empty, not just free of errors: the fault rows rely on a starting point that
    // gives no warning either.
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find(": 1 scene(s), 0 error(s), 0 warning(s)"), std::string::npos) << out;
}

// One fault per row: how the good book is changed, the exit code, and what the report must say.
struct Fault {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    std::function<void(BookCheckTest&)> change;
    // 0 for the rows that give warnings alone, 1 as soon as there is an error.
    int code;
    // Pieces that must all appear, in any order. Positions in them count from 1: in the scene with
    // the syntax error the second line is indented by two, its key ends at column 10 and the
    // unexpected "A" starts at column 12, hence "ar.json:2:12".
    std::vector<std::string> says;
};

// The parameter is an index into faults(), not the row itself.
class BookCheckFaults : public BookCheckTest, public ::testing::WithParamInterface<int> {};

// The table is a local static, built on the first call. That call comes while the test suite is
// being registered, before main, so a table at namespace scope would depend on the order of
// initialisation.
const std::vector<Fault>& faults() {
    static const std::vector<Fault> all = {
        {"NoLockController",
         [](BookCheckTest& t) {
             const auto from = t.scene.find(R"({ "name": "SystemLock")");
             const auto to = t.scene.find(R"({ "name": "Page12")");
             // Cuts from the start of the controller's node up to the start of the next one. The
             // comma between them goes too, so the scene is still valid JSON and lacks nothing but
             // the controller.
             t.scene.erase(from, to - from);
         },
         0, {R"(warning: scenes/ar.json: node "Page12": ObjectManagerVDO: needs a SystemLock in its scene)"}},
        {"UnknownTargetName", [](BookCheckTest& t) { t.replace(R"("targetName": "page12")", R"("targetName": "page1Z")"); }, 1,
         {R"(error: scenes/ar.json: node "Page12": ImageTarget.targetName: "page1Z" is no target of the book's datasets (TrackerData/Book1); the page is never tracked; did you mean "page12"?)"}},
        {"MissingTrackerFile",
         [](BookCheckTest& t) {
             // Names a third file that is absent and has no .dat partner in the list, so two
             // reports are due: the missing file, and the incomplete dataset.
             t.catalogue = R"({ "firstScene": "AR", "scenes": { "AR": "scenes/ar.json" },
                 "settings": { "tracker.files": "TrackerData/Book1.dat,TrackerData/Book1.xml,TrackerData/Book9.xml" } })";
         },
         1, {R"(settings.tracker.files: "TrackerData/Book9.xml" does not exist in the book)", R"(the dataset "TrackerData/Book9" needs both)"}},
        {"PictureThatIsText", [](BookCheckTest& t) { t.write("pictures/p.png", "slide one: point the camera at the page\n"); }, 1,
         {R"(error: scenes/ar.json: node "Page12/Content/Picture": Image.sprite: "pictures/p.png" is not a picture that can be read)"}},
        {"EmptyVideo", [](BookCheckTest& t) { t.write("media/globe.mp4", ""); }, 1,
         {R"(node "Page12/Content": VideoPlayer: "media/globe.mp4" is an empty file)"}},
        {"VideoThatIsNoVideo", [](BookCheckTest& t) { t.write("media/globe.mp4", std::string(4096, 'x')); }, 1,
         {R"("media/globe.mp4" cannot be read as a video)"}},
        {"ModelTheRendererRefuses", [](BookCheckTest& t) { t.write("models/screen.gltf", "{ \"asset\": {} }"); }, 1,
         {R"(node "Page12/Content": MeshFilter.mesh: "models/screen.gltf" )"}},
        {"PrismFaceWithoutItsModel",
         [](BookCheckTest& t) { t.replace(R"({ "name": "Rig" },)", R"({ "name": "Rig" }, { "name": "Face", "components": [ { "type": "Lesson4Surface" } ] },)"); },
         0, {R"(warning: scenes/ar.json: node "Face": Lesson4Surface.lesson4Item: is not set)"}},
        {"WarningsBesideErrors",
         [](BookCheckTest& t) {
             // The trailing comma and space are part of the removed text, or the JSON would no
             // longer parse and neither of the two expected reports could appear.
             t.replace(R"("closebtn": "@Screen/Close", )", "");
             t.replace(R"({ "type": "Renderer" })", R"({ "type": "Renderer", "colour": 1 })");
         },
         1, {R"(error: scenes/ar.json: node "Page12/Content": Renderer.colour: unknown field "colour" of Renderer)",
             R"(warning: scenes/ar.json: node "SystemLock": SystemLock.closebtn: is not set)"}},
        {"TypeSlip", [](BookCheckTest& t) { t.replace(R"("type": "ImageTarget")", R"("type": "ImageTraget")"); }, 1,
         {R"(unknown type "ImageTraget"; did you mean "ImageTarget"?)"}},
        {"FieldSlip", [](BookCheckTest& t) { t.replace(R"("targetName": "page12")", R"("targetname": "page12")"); }, 1,
         {R"(unknown field "targetname" of ImageTarget; did you mean "targetName"?)"}},
        {"EnumSlip", [](BookCheckTest& t) { t.replace(R"("path": "media/globe.mp4")", R"("path": "media/globe.mp4", "location": "StreamingAsset")"); }, 1,
         {R"(found "StreamingAsset"; did you mean "StreamingAssets"?)"}},
        {"ReferenceSlip", [](BookCheckTest& t) { t.replace(R"("content": "@Page12/Content")", R"("content": "@Page12/Contnet")"); }, 1,
         {R"(reference to a missing node "@Page12/Contnet"; did you mean "@Page12/Content"?)"}},
        {"SceneSyntaxError", [](BookCheckTest& t) { t.scene = "{ \"nodes\": [\n  { \"name\" \"A\" } ] }"; }, 1,
         {"error: scenes/ar.json:2:12: malformed JSON in object separator: unexpected string literal; expected ':'\n"}},
        {"CatalogueSyntaxError",
         [](BookCheckTest& t) { t.catalogue = "{ \"firstScene\": \"AR\",\n  \"scenes\": { \"AR\": \"scenes/ar.json\" }\n  \"settings\": {} }"; },
         1, {"book.json:3:3: malformed JSON in object: unexpected string literal; expected '}'\n"}},
        {"BadCatalogueEntryStillChecksTheScenes",
         [](BookCheckTest& t) {
             // "Bad" points out of the book's folder and costs one error. The AR scene must still
             // be opened, where the wrong target name costs the second, so the summary counts 1
             // scene and 2 errors.
             t.catalogue = R"({ "firstScene": "AR", "scenes": { "AR": "scenes/ar.json", "Bad": "../outside.json" },
                               "settings": { "tracker.files": "TrackerData/Book1.dat,TrackerData/Book1.xml" } })";
             t.replace(R"("targetName": "page12")", R"("targetName": "page1Z")");
         },
         1, {R"(scene "Bad" must name a file inside the book)", R"("page1Z" is no target)", ": 1 scene(s), 2 error(s)"}},
    };
    return all;
}

TEST_P(BookCheckFaults, IsReportedWhereItIs) {
    const Fault& fault = faults()[static_cast<std::size_t>(GetParam())];
    // Runs after SetUp has built the good book and before check() writes the JSON, so it may edit
    // the strings as well as the files.
    fault.change(*this);
    EXPECT_EQ(check(), fault.code) << err;
    // Searches both streams together, because a row may also expect a piece of the summary, which
    // goes to stdout.
    for (const auto& line : fault.says) EXPECT_NE((err + out).find(line), std::string::npos) << "missing: " << line << "\nin:\n" << err << out;
    // Each problem is located once: the JSON library's own prefixes never show.
    EXPECT_EQ(err.find("json.exception"), std::string::npos) << err;
    EXPECT_EQ(err.find("parse error at line"), std::string::npos) << err;
    // Problems go to stderr, the summary alone to stdout.
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

// The range leaves out its end, so the last index is size - 1. A row added to the table becomes a
// test without any change here.
INSTANTIATE_TEST_SUITE_P(Book, BookCheckFaults, ::testing::Range(0, static_cast<int>(faults().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(faults()[static_cast<std::size_t>(info.param)].name);
                         });

TEST_F(BookCheckTest, AFileUsedTwiceIsReportedAtEachUse) {
    // Puts a second Image with the same sprite on the same node, so neither the file nor the node
    // tells the two uses apart.
    replace(R"({ "type": "Image", "sprite": "pictures/p.png" })",
            R"({ "type": "Image", "sprite": "pictures/p.png" }, { "type": "Image", "sprite": "pictures/p.png" })");
    write("pictures/p.png", "not a picture");
    // Checked as it will be written: the picture stays text.
    write("book.json", catalogue);
    write("scenes/ar.json", scene);
    DesktopAssetProbe probe;
    std::ostringstream o, e;
    EXPECT_EQ(checkBook(dir, probe, o, e), 1);
    const std::string text = e.str();
    std::size_t count = 0;
    // Moves on by one character after each hit, so every occurrence is counted once and the loop
    // ends at npos.
    for (auto at = text.find("\"pictures/p.png\" is not a picture"); at != std::string::npos;
         at = text.find("\"pictures/p.png\" is not a picture", at + 1))
        ++count;
    // One message for each use. Reporting a bad file only the first time it is met would give 1.
    EXPECT_EQ(count, 2u) << text;
}

TEST_F(BookCheckTest, AFolderThatIsNoBookSaysSo) {
    DesktopAssetProbe probe;
    std::ostringstream o, e;
    // SetUp never makes this subfolder. The check has to return an error code and name the file it
    // wanted, not throw.
    EXPECT_EQ(checkBook(dir / "nothing-here", probe, o, e), 1);
    EXPECT_NE(e.str().find("book.json: cannot be read"), std::string::npos) << e.str();
}

}  // namespace
}  // namespace arbook
