// arbook-pages: writes generated textbook pages as PNG files, one per page name, the name printed as
// the page number. The seed comes from the name, so the same name always gives the same page.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pages/TextbookPage.h"

namespace {

// FNV-1a of the name: a stable seed per page name.
std::uint64_t seedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// Page names are file names in DIR: no separators, no dot-only names.
bool safeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Writes generated textbook pages (NAME.png) into a folder"};
    std::string out, list;
    int width = 600, height = 800;
    cli.add_option("--out", out, "folder to write the pages into")->required();
    cli.add_option("--pages", list, "page names, comma-separated (page12,page20,...)")->required();
    cli.add_option("--width", width, "page width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", height, "page height in pixels")->check(CLI::Range(64, 8192));
    CLI11_PARSE(cli, argc, argv);

    std::vector<std::string> names;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        if (name.empty()) continue;
        if (!safeName(name)) {
            std::cerr << "arbook-pages: bad page name \"" << name << "\"\n";
            return 2;
        }
        names.push_back(name);
    }
    if (names.empty()) {
        std::cerr << "arbook-pages: no page names given\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "arbook-pages: cannot create " << out << ": " << ec.message() << "\n";
        return 1;
    }
    for (const std::string& name : names) {
        arbook::PageStyle style;
        style.width = width;
        style.height = height;
        style.seed = seedOf(name);
        style.pageNumber = name;
        const std::string path = (std::filesystem::path(out) / (name + ".png")).string();
        if (!cv::imwrite(path, arbook::drawTextbookPage(style))) {
            std::cerr << "arbook-pages: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path << "\n";
    }
    return 0;
}
