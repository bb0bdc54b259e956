// The component libraries depend one way: each includes only the platform and the libraries below it,
// and none includes glm (the platform's math header serves them).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first: a library may include the ones before it.
const std::vector<std::string> kLibraries = {"common", "marker", "media", "shell", "online", "lessons", "pages"};

int rank(const std::string& library) {
    for (std::size_t i = 0; i < kLibraries.size(); ++i) {
        if (kLibraries[i] == library) return static_cast<int>(i);
    }
    return -1;
}

struct Include {
    std::string file;
    int line;
    std::string text;
};

// Every `#include` of the library's sources.
std::vector<Include> includesOf(const std::string& library) {
    std::vector<Include> out;
    const fs::path dir = fs::path(ARBOOK_SOURCE_DIR) / "src" / library;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.rfind("#include", 0) == 0) out.push_back({entry.path().string(), n, line});
        }
    }
    return out;
}

}  // namespace

TEST(Layering, EveryComponentLibraryIncludesOnlyTheOnesBelowIt) {
    const std::regex quoted("#include \"([a-z_]+)/");
    for (const auto& library : kLibraries) {
        const std::vector<Include> includes = includesOf(library);
        ASSERT_FALSE(includes.empty()) << library;
        for (const Include& inc : includes) {
            std::smatch m;
            if (!std::regex_search(inc.text, m, quoted)) continue;
            const int target = rank(m[1]);
            if (target < 0) continue;  // the platform, or the project root's own folders
            EXPECT_LE(target, rank(library)) << inc.file << ":" << inc.line << ": " << inc.text;
        }
    }
}

TEST(Layering, NoComponentIncludesGlm) {
    for (const auto& library : kLibraries) {
        for (const Include& inc : includesOf(library)) {
            EXPECT_EQ(inc.text.find("glm"), std::string::npos) << inc.file << ":" << inc.line << ": " << inc.text;
        }
    }
}
