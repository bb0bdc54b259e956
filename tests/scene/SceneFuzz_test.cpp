// Truncated and mutated scene files must be refused cleanly, never crash the loader.

#include <gtest/gtest.h>

#include <random>

#include "TestTypes.h"
#include "platform/SceneLoader.h"

using namespace arbook;

namespace {
// The seed mixes node, component and template references, a record list, event calls and nested
// children, so that edits can land in any of these forms. It names no asset, and feed passes a
// null book.
const std::string kSeed = R"({"nodes":[{"name":"A","layer":2,"components":[
  {"type":"Target","count":3,"label":"x"},
  {"type":"Holder","other":"@A/B","target":"@A","list":["@A","@A/B"],"spots":[{"x":1,"marker":"@A"}],
   "tint":[1,0,0,1],"mood":"Asleep","onPress":[{"node":"A","call":"Target.Add","args":[2]}],
   "onToggle":[{"node":"@A","call":"Target.Flag"}],"prefab":"#T"}],
  "children":[{"name":"B","active":false,"rotation":[0,45,0]}]}],
 "templates":[{"name":"T","components":[{"type":"Holder","other":"#T/C"}],"children":[{"name":"C"}]}]})";

// Accepts either outcome, a scene that loads or a refusal with at least one error. A crash shows
// up as the test program ending.
void feed(const std::string& text) {
    App app;
    SceneProblems p;
    auto staged = SceneLoader::stageText(app, nullptr, "fuzz.json", text, p);
    if (staged) {
        // A file that loads must also run: adopt it, copy its templates and tick.
        app.adopt(std::move(staged->roots));
        // The roots have moved to the app, but the templates still belong to staged, which
        // outlives the copying.
        for (auto& t : staged->templates) app.instantiate(*t);
        app.tick(1.0 / 60);
    } else {
        EXPECT_FALSE(p.errors.empty());
    }
}
}  // namespace

TEST(SceneFuzz, EveryTruncationIsRefusedCleanly) {
    for (std::size_t n = 0; n < kSeed.size(); n += 3) feed(kSeed.substr(0, n));
}

TEST(SceneFuzz, MutatedFilesNeverCrash) {
    // The fixed seed repeats the same edits on every run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    const std::string alphabet = "{}[]\":,@#./0123456789-eEtrufalsn AZ\\";
    for (int i = 0; i < 600; ++i) {
        std::string text = kSeed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The text cannot become empty here: four edits remove at most 32 characters of a far
            // longer seed, so the modulo has a non-zero divisor.
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
                // An erase that reaches past the end is cut off there by std::string.
                case 1: text.erase(at, 1 + rng() % 8); break;
                default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            }
        }
        feed(text);
    }
}
