// arbook: the app and its tools.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <unistd.h>

#include "CameraCommand.h"
#include "CommandLine.h"
#include "Commands.h"
#include "ExitCodes.h"
#include "NewBook.h"
#include "TargetsCommand.h"
#include "backends/desktop/DesktopDataFolders.h"
#include "backends/sdl/WindowFit.h"
#include "service/DevService.h"
#include "service/WebPageServer.h"

// Works in three steps: declare the subcommands and their options, parse once, then run the branch
// of the subcommand that was chosen. CLI11 keeps references to the variables bound by add_option
// and add_flag and writes to them while parsing, so they are locals of main and stay in scope
// until the end. What a branch returns becomes the process's exit code.
int main(int argc, char** argv) {
    CLI::App cli{"arbook: the augmented-reality companion of a printed textbook"};
    cli.name("arbook");
    // Exactly one subcommand must be named, so the order of the branches after the parse does not
    // matter: two of them can't both apply.
    cli.require_subcommand(1);

    // BOOK is not marked required, so a plain `arbook run` uses this value. It has to be set
    // before add_option, because capture_default_str copies the variable's value at that moment
    // into the help text.
    std::string book = "books/demo";
    arbook::RunOptions runOptions;
    std::string screenshot;
    auto* run = cli.add_subcommand("run", "run a book: in a window when there is a display, else headless");
    run->add_option("BOOK", book, "the book folder")->capture_default_str();
    // The option's handle is kept because the value alone can't tell a typed --frames from the
    // default when the two are equal; its count() is read after the parse.
    auto* framesOption = run->add_option("--frames", runOptions.frames, "how many frames of 1/60 s to run (a window: until closed)")
        ->capture_default_str()->check(arbook::wholeNumber(0, std::numeric_limits<int>::max()));
    run->add_option("--screenshot", screenshot, "write the last frame to this PNG file (drawn offscreen)");
    run->add_option("--scene", runOptions.scene, "the scene to start with (default: the book's first)");
    run->add_option("--camera", runOptions.camera,
                    "track pages in this camera (a number or /dev/videoN) or video file instead of the scripted tracker");
    // Kept as text here and split into width and height in the run branch, which reports a
    // malformed size itself.
    std::string windowSize;
    run->add_option("--window", windowSize,
                    "the window's size, WxH (default: the book's aspect, as large as fits in 90% of the display)");
    run->add_flag("--fullscreen", runOptions.fullscreen, "cover the whole display");
    run->add_flag("--once", runOptions.once, "play a --camera video file once and stop tracking at its end (default: it loops)");

    arbook::TargetsBuildOptions targetsOptions;
    auto* targets = cli.add_subcommand("targets", "tracker datasets of printed pages");
    // The subcommand rule holds per level, so `arbook targets` without `build` is a usage error
    // too.
    targets->require_subcommand(1);
    auto* targetsBuild = targets->add_subcommand("build", "make a tracker dataset (DIR/NAME.xml and .dat) from page images");
    targetsBuild->add_option("IMAGES", targetsOptions.images, "the page images; targets are named after the files")->required();
    targetsBuild->add_option("--out", targetsOptions.out, "DIR/NAME: where the dataset goes (DIR/NAME.xml and DIR/NAME.dat)")->required();
    targetsBuild->add_flag("--explain", targetsOptions.explain, "print the parts of each page's rating");
    targetsBuild->add_option("--show", targetsOptions.show, "write each page into this folder with its features drawn");
    targetsBuild->add_option("--width-m", targetsOptions.widthMetres, "printed page width in metres")
        ->capture_default_str()->check(arbook::positiveNumber());
    targetsBuild->add_option("--warn-below", targetsOptions.warnBelow, "warn about pages whose trackability is below this")
        ->capture_default_str()->check(arbook::wholeNumber(0, 100));

    arbook::CameraCalibrateOptions calibrateOptions;
    auto* camera = cli.add_subcommand("camera", "the camera's intrinsics: calibrate it with a printed chessboard");
    camera->require_subcommand(1);
    camera->footer(
        "Print tools/chessboard-9x6.png flat (its squares 25 mm at 100%), then show it to the camera from several\n"
        "sides, near and far, tilted (or record a video of that and give the file). The calibration is saved per\n"
        "camera in the app's data folder ($XDG_DATA_HOME/arbook/cameras, else ~/.local/share/arbook/cameras);\n"
        "`arbook run --camera` then takes the tracker's intrinsics from it. docs/camera.md tells more.");
    auto* calibrate = camera->add_subcommand(
        "calibrate", "find a camera's focal length and lens from views of a printed chessboard, and save them for it");
    calibrate->add_option("--camera", calibrateOptions.camera, "the camera (a number or /dev/videoN) or a video file of it")->required();
    // A CLI11 validator returns an empty string to accept the text and an error message to refuse
    // it, so a malformed size such as "9by6" ends the parse before any camera is opened.
    calibrate->add_option("--board", calibrateOptions.board, "the board's inner corners COLSxROWS (a board of 10x7 squares has 9x6)")
        ->capture_default_str()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The two numbers serve the check alone and are then dropped;
                // calibrateOptions.board keeps the text as typed.
                int c = 0, r = 0;
                return arbook::parseBoardSize(text, c, r) ? std::string()
                                                          : "must be COLSxROWS inner corners, each 3 or more, found \"" + text + "\"";
            },
            "COLSxROWS"));
    calibrate->add_option("--square", calibrateOptions.squareMm, "the printed side of one square, millimetres")
        ->capture_default_str()->check(arbook::positiveNumber());
    calibrate->add_option("--frames", calibrateOptions.frames, "how many different views of the board to calibrate from")
        ->capture_default_str()->check(arbook::wholeNumber(5, 200));

    std::string checkDir;
    auto* check = cli.add_subcommand("check", "load every scene of a book and print every error");
    check->add_option("BOOK", checkDir, "the book folder")->required();

    std::string newDir;
    auto* newBook = cli.add_subcommand("new", "write a template book to start from (docs/making-a-book.md)");
    newBook->add_option("DIR", newDir, "the folder of the new book; must not exist or be empty")->required();

    bool json = false;
    auto* types = cli.add_subcommand("types", "list every registered type with its fields and operations");
    types->add_flag("--json", json, "one JSON object per type");

    std::string scenario;
    arbook::PlayOptions playOptions;
    std::string playData;
    std::vector<std::string> playSettings;
    auto* play = cli.add_subcommand("play", "run a scenario headless under the virtual clock and check it");
    play->add_option("SCENARIO", scenario, "the scenario file")->required();
    play->add_option("--data", playData, "a persistent data folder kept across runs (default: a fresh one)");
    play->add_option("--setting", playSettings, "KEY=VALUE, a run setting (repeatable)");

    arbook::DevServiceOptions serviceOptions;
    // The database path and the port are bound through a plain string and an int, filled from the
    // defaults of DevServiceOptions so that the help shows those. The service branch copies them
    // back, and without that copy the typed values would not reach runDevService.
    std::string serviceDb = serviceOptions.database.string();
    int servicePort = serviceOptions.port;
    auto* service = cli.add_subcommand(
        "service", "a development stand-in for the web service (likes, registration, view counts) on loopback");
    service->add_option("--address", serviceOptions.address, "listen address (loopback only unless --allow-remote)")
        ->capture_default_str();
    // The range 0 to 65535 is what makes the later cast to 16 bits exact; a port of 65536 would
    // otherwise become 0, which means any free port.
    service->add_option("--port", servicePort, "port (0: any free one)")
        ->capture_default_str()->check(arbook::wholeNumber(0, 65535));
    service->add_option("--db", serviceDb, "the SQLite file that keeps registrations, likes and counts")
        ->capture_default_str();
    service->add_flag("--allow-remote", serviceOptions.allowRemote, "listen on a non-loopback address");

    // Same pattern as for the service: defaults are copied out of the options into plain
    // variables, bound, and copied back in the branch.
    arbook::ServeWebOptions serveWebOptions;
    std::string serveWebBook;
    std::string serveWebApp = serveWebOptions.app.string();
    int serveWebPort = serveWebOptions.port;
    auto* serveWeb = cli.add_subcommand(
        "serve-web", "serve the browser build of the app and a book on 127.0.0.1 (docs/web-build.md)");
    serveWeb->add_option("BOOK", serveWebBook, "the book folder")->required();
    serveWeb->add_option("--port", serveWebPort, "port (0: any free one)")
        ->capture_default_str()->check(arbook::wholeNumber(0, 65535));
    serveWeb->add_option("--app", serveWebApp, "the web build's page folder (index.html, arbook.js, arbook.wasm)")
        ->capture_default_str();

    cli.add_subcommand("help", "print the help of arbook or of a subcommand: arbook help SUBCOMMAND");

    // A result that is present ends the program with its value as the exit code. The test asks
    // whether there is a value, not whether it is zero, so a present 0 also stops here. The
    // variables bound above hold the user's input only once this call has returned.
    if (auto done = arbook::parseCommandLine(cli, argc, argv, std::cout, std::cerr)) return *done;
    // A CLI::App converts to true when it was named on the command line.
    if (*service) {
        serviceOptions.port = static_cast<std::uint16_t>(servicePort);
        serviceOptions.database = serviceDb;
        return arbook::runDevService(serviceOptions);
    }
    if (*serveWeb) {
        serveWebOptions.book = serveWebBook;
        serveWebOptions.app = serveWebApp;
        serveWebOptions.port = static_cast<std::uint16_t>(serveWebPort);
        return arbook::runServeWeb(serveWebOptions);
    }
    if (*run) {
        runOptions.book = book;
        // Lets runBook tell an explicit frame count from the default, even when the user typed the
        // default number.
        runOptions.framesGiven = framesOption->count() > 0;
        runOptions.screenshot = screenshot;
        // An empty text means --window was not given, and the width and height keep their
        // defaults. Otherwise the two numbers are written straight into runOptions: "1280x720"
        // gives width 1280 and height 720.
        if (!windowSize.empty() &&
            !arbook::parseWindowSize(windowSize.c_str(), runOptions.windowWidth, runOptions.windowHeight)) {
            return arbook::usageError(std::cerr, "run", "--window takes WxH in pixels (e.g. 1280x720), found \"" + windowSize + "\"");
        }
        // The screenshot's folder is checked before any frame runs, not after all of them.
        if (!screenshot.empty()) {
            std::string why;
            if (!arbook::canWriteFile(screenshot, why)) {
                std::cerr << "arbook run: cannot write the screenshot " << screenshot << ": " << why << "\n";
                // The command line was well formed, so this ends with kExitFailed and not through
                // usageError like the malformed window size.
                return arbook::kExitFailed;
            }
        }
        return arbook::runBook(runOptions);
    }
    if (*calibrate) {
        // The environment lookup is handed over as a function; it returns null for a variable that
        // is not set. The folder is worked out here and not taken from an option, so it has to be
        // filled in before calibrateCamera runs.
        calibrateOptions.folder =
            arbook::DesktopDataFolders::cameraCalibrationFolder([](const char* name) { return std::getenv(name); });
        return arbook::calibrateCamera(calibrateOptions, std::cout, std::cerr);
    }
    // The inner `build` is tested and not its parent `targets`, which counts as parsed too. The
    // last argument is true when stderr is a terminal and false when it is redirected to a file or
    // a pipe.
    if (*targetsBuild) return arbook::buildTargets(targetsOptions, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    if (*check) return arbook::checkBook(checkDir);
    if (*newBook) return arbook::writeNewBook(newDir, std::cout, std::cerr);
    if (*types) return arbook::listTypes(json);
    if (*play) {
        playOptions.dataDir = playData;
        for (const auto& kv : playSettings) {
            // Splits at the first '=', so a value may hold more of them: "a=b=c" gives key "a" and
            // value "b=c". An empty value ("a=") is accepted, but a missing '=' or an empty key
            // ("=b") is a usage error, and the scenario does not start.
            const auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                return arbook::usageError(std::cerr, "play", "--setting takes KEY=VALUE, found \"" + kv + "\"");
            }
            // Pairs are kept in the order typed, and a repeated key is added again and not merged.
            playOptions.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        }
        return arbook::playScenario(scenario, playOptions);
    }
    // Reached when none of the branches above took the parsed subcommand.
    return arbook::kExitUsage;
}
