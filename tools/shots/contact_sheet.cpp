// arbook-contact-sheet OUT.png [--cell N] [--columns N] NAME=FILE.png...
// Lays the screenshots out in a grid, each scaled to fit a square cell of N pixels (keeping its
// aspect) with its name written under it, on a dark grey sheet. The same inputs give the same bytes.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App cli{"lays screenshots out on one contact sheet"};
    std::string out;
    std::vector<std::string> shots;
    int cell = 320;
    int columns = 8;
    cli.add_option("OUT", out, "the sheet, a PNG file")->required();
    cli.add_option("SHOTS", shots, "NAME=FILE.png, in the order they go on the sheet")->required();
    cli.add_option("--cell", cell, "the side of each cell in pixels")->capture_default_str()->check(CLI::Range(64, 2048));
    cli.add_option("--columns", columns, "cells per row")->capture_default_str()->check(CLI::Range(1, 64));
    CLI11_PARSE(cli, argc, argv);

    constexpr int kLabel = 28, kGap = 8;
    const int n = static_cast<int>(shots.size());
    // SHOTS is required, so n is at least 1 and the division below never sees zero columns.
    const int cols = std::min(columns, n);
    // Rounds up: 10 shots in 8 columns give (10 + 7) / 8 = 2 rows.
    const int rows = (n + cols - 1) / cols;
    cv::Mat sheet(rows * (cell + kLabel + kGap) + kGap, cols * (cell + kGap) + kGap, CV_8UC3, cv::Scalar(40, 40, 40));
    for (int i = 0; i < n; ++i) {
        // Splits at the first '=', so a file name may contain others but a NAME may not.
        const auto eq = shots[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "arbook-contact-sheet: \"" << shots[i] << "\" is not NAME=FILE.png\n";
            return 2;
        }
        const std::string name = shots[i].substr(0, eq), file = shots[i].substr(eq + 1);
        const cv::Mat shot = cv::imread(file, cv::IMREAD_COLOR);
        if (shot.empty()) {
            std::cerr << "arbook-contact-sheet: cannot read " << file << "\n";
            return 1;
        }
        // The tighter side decides: a 640x480 shot in a 320 cell gets 0.5 and becomes 320x240.
        // Shots smaller than the cell are enlarged.
        const double s = std::min(static_cast<double>(cell) / shot.cols, static_cast<double>(cell) / shot.rows);
        // A very long, thin shot could round down to 0 pixels on one side, which resize rejects.
        const cv::Size size(std::max(1, static_cast<int>(shot.cols * s)), std::max(1, static_cast<int>(shot.rows * s)));
        cv::Mat small;
        cv::resize(shot, small, size, 0, 0, cv::INTER_AREA);
        const int x0 = kGap + (i % cols) * (cell + kGap), y0 = kGap + (i / cols) * (cell + kLabel + kGap);
        // Centres the shot in its cell. The region shares the sheet's pixels, and copyTo writes
        // into them because size and type match; otherwise it would allocate a new image and leave
        // the sheet untouched.
        small.copyTo(sheet(cv::Rect(x0 + (cell - size.width) / 2, y0 + (cell - size.height) / 2, size.width, size.height)));
        cv::putText(sheet, name, {x0 + 2, y0 + cell + kLabel - 8}, cv::FONT_HERSHEY_SIMPLEX, 0.5, cv::Scalar(235, 235, 235), 1,
                    cv::LINE_AA);
    }
    // Reached only once every shot has been read, so a bad argument or unreadable file leaves no
    // new sheet behind.
    if (!cv::imwrite(out, sheet)) {
        std::cerr << "arbook-contact-sheet: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "contact sheet: " << out << " (" << n << " screenshots)\n";
    return 0;
}
