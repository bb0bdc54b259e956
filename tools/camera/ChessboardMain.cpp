// arbook-chessboard: the chessboard to print for `arbook camera calibrate`.
//
//   arbook-chessboard --out FILE.png [--board 9x6]
//
// An A4 page in landscape at 300 dots per inch (3508 x 2480 pixels) with squares of 295 pixels:
// 25 mm when printed at 100% (no "fit to page").

#include <cstdio>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "tools/camera/Chessboard.h"

int main(int argc, char** argv) {
    std::string out, board = "9x6";
    bool usage = argc % 2 == 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--out") out = argv[i + 1];
        else if (arg == "--board") board = argv[i + 1];
        else usage = true;
    }
    int columns = 0, rows = 0;
    char x = 0;
    if (usage || out.empty() || std::sscanf(board.c_str(), "%d%c%d", &columns, &x, &rows) != 3 || x != 'x' || columns < 3 ||
        rows < 3 || columns > 10 || rows > 7) {
        std::cerr << "usage: arbook-chessboard --out FILE.png [--board COLSxROWS (inner corners, at most 10x7)]\n";
        return 2;
    }
    const std::string caption = std::to_string(columns) + "x" + std::to_string(rows) +
                                " inner corners, 25 mm squares at 300 dpi (print at 100%, no fit to page)";
    const cv::Mat page = arbook::tools::drawChessboard({columns, rows}, 295, {3508, 2480}, caption);
    // The PNG carries no print size: the caption says how to print it.
    const std::vector<int> params = {cv::IMWRITE_PNG_COMPRESSION, 9};
    if (!cv::imwrite(out, page, params)) {
        std::cerr << "error: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "wrote " << out << "\n";
    return 0;
}
