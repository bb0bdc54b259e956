// The scenario checks beyond equality: each form passes where it should and fails (1) or is refused
// as written wrong (2) where it should.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestTypes.h"
#include "runner/ScenarioRunner.h"

using namespace arbook;

namespace {

struct Case {
    // Becomes both the test's name and part of its folder's name, so it must be unique and hold
    // only letters and digits.
    const char* name;
    const char* script;  // after "book book" and "start"
    int rc;
    const char* says;    // part of the output; empty: anything
};

class ScenarioVocabulary : public ::testing::TestWithParam<Case> {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the row's name keep tests that run at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("arbook-vocab-" + std::to_string(::getpid()) + "-" + std::string(GetParam().name));
        std::filesystem::create_directories(dir / "book/scenes");
        std::ofstream(dir / "book/book.json") << R"({"firstScene":"One","scenes":{"One":"scenes/one.json"}})";
        // A is the root node [0] with a Target whose count is 1. Its children are Child, reached
        // as A/[0], and the inactive Other, A/[1], so A/[2] is the first position past the end.
        std::ofstream(dir / "book/scenes/one.json") << R"({"nodes":[
            {"name":"A","components":[{"type":"Target","count":1}],
             "children":[{"name":"Child"},{"name":"Other","active":false}]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_P(ScenarioVocabulary, HoldsFailsOrIsRefused) {
    const Case& c = GetParam();
    std::ostringstream out;
    ScenarioRunner runner(out);
    // Files that a script writes with put land under the test's own folder and go away with it in
    // TearDown.
    runner.useDataDir(dir / "data");
    const int rc = runner.runText(std::string("book book\nstart\n") + c.script, "t.scenario", dir);
    EXPECT_EQ(rc, c.rc) << out.str();
    // Searching for an empty text gives position 0, not npos, so rows without a wanted message
    // pass here.
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
}

// Target.Add 1 logs "Add 1", so "dd 1" matches only with contains; the plain form needs the whole
// line. The tolerance rows compare with count 1: 1.4 ~0.5 is off by 0.4 and holds, 2 ~0.5 is off
// by 1 and fails. A range includes its ends, as 0..1 holds for 1. since-mark looks at the lines
// written after mark, even those an earlier expect log has already matched. A well-formed check
// that does not hold gives 1, while a bad word, value or path gives 2.
const Case kCases[] = {
    {"LogContains", "call A Target.Add 1\nexpect log contains \"dd 1\"\n", 0, "all expectations held"},
    {"LogContainsMissing", "call A Target.Add 1\nexpect log contains \"dd 3\"\n", 1, "no line containing it"},
    {"LogWholeLineIsNotAPart", "call A Target.Add 1\nexpect log \"dd 1\"\n", 1, "no such line"},
    {"LogBadWord", "expect log sometimes \"x\"\n", 2, "unexpected \"sometimes\""},
    {"NologSinceMarkSeesLinesMatchedBefore", "mark\ncall A Target.Add 1\nexpect log \"Add 1\"\nexpect nolog since-mark \"Add 1\"\n", 1,
     "the line was written: Add 1"},
    {"NologSinceMarkIgnoresLinesBeforeTheMark", "call A Target.Add 1\nmark\nexpect nolog since-mark \"Add 1\"\n", 0, ""},
    {"NologContains", "call A Target.Add 12\nexpect nolog contains \"dd 1\"\n", 1, "the line was written"},
    {"FieldWithinTolerance", "expect field A Target.count 1.4 ~0.5\n", 0, ""},
    {"FieldOutsideTolerance", "expect field A Target.count 2 ~0.5\n", 1, "found: 1"},
    {"FieldBadTolerance", "expect field A Target.count 1 ~wide\n", 2, "a tolerance is ~NUMBER"},
    {"FieldInRange", "expect field A Target.count 0..1\n", 0, ""},
    {"FieldOutOfRange", "expect field A Target.count 2..3\n", 1, "found: 1"},
    {"FieldBackwardRange", "expect field A Target.count 3..2\n", 2, "LOW at most HIGH"},
    {"ChildByPosition", "expect shown A/[1] no\nexpect shown A/[0] yes\nexpect field [0] Target.count 1\n", 0, ""},
    {"ChildPositionPastTheEnd", "expect shown A/[2] yes\n", 2, "no node \"A/[2]\""},
    {"EnumByName", "expect global SystemLanguage.language English\n", 0, ""},
    {"EnumByNumber", "expect global SystemLanguage.language 0\n", 0, ""},
    {"EnumOtherNumber", "expect global SystemLanguage.language 1\n", 1, "found: \"English\""},
    {"EnumNoSuchNumber", "expect global SystemLanguage.language 9\n", 2, "has no value 9"},
    {"EnumNoSuchName", "expect global SystemLanguage.language Klingon\n", 2, "has no value \"Klingon\""},
    {"DataFile", "put saved/a.txt \"one two\"\nexpect file saved/a.txt \"one two\"\nexpect file saved/a.txt exists\n", 0, ""},
    {"DataFileOtherText", "put a.txt \"one\"\nexpect file a.txt \"two\"\n", 1, "found: \"one\""},
    {"DataFileAbsent", "expect file nothing.txt absent\nexpect file nothing.txt exists\n", 1, "no such file"},
    {"DataFileOutside", "put ../escape.txt \"x\"\n", 2, "a path inside the data folder"},
};

// Names each test after its row instead of its index, so a failure reads
// HoldsFailsOrIsRefused/LogContains and a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Forms, ScenarioVocabulary, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
