// arbook-art: writes the demo book's screen backgrounds, one PNG per theme, into a folder.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "tools/art/Backgrounds.h"

// Stops at the first picture that cannot be written and returns 1, leaving earlier ones in the
// folder.
int main(int argc, char** argv) {
    CLI::App cli{"Writes the demo book's screen backgrounds (bg-*.png) into a folder"};
    std::string out;
    int side = 960;
    cli.add_option("--out", out, "folder to write the pictures into")->required();
    // The lower bound matches the size below which drawBackground throws; nothing here catches
    // that exception, so keep the two limits in step.
    cli.add_option("--side", side, "width and height of each picture, pixels")->check(CLI::Range(64, 4096));
    // On a bad option or --help this macro returns from main itself, before the folder is touched.
    CLI11_PARSE(cli, argc, argv);

    // With an error code the call reports failure without throwing.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "arbook-art: cannot create " << out << ": " << ec.message() << "\n";
        return 1;
    }
    for (const auto& theme : arbook::demoThemes()) {
        const std::string file = (std::filesystem::path(out) / (theme.name + ".png")).string();
        if (!cv::imwrite(file, arbook::drawBackground(theme, side))) {
            std::cerr << "arbook-art: cannot write " << file << "\n";
            return 1;
        }
        std::cout << file << "\n";
    }
    return 0;
}
