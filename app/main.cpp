// arbook: the app and its tools.

#include <CLI/CLI.hpp>
#include <iostream>
#include <unistd.h>

#include "Commands.h"
#include "TargetsCommand.h"
#include "backends/sdl/WindowFit.h"
#include "service/DevService.h"

int main(int argc, char** argv) {
    CLI::App cli{"arbook: the augmented-reality companion of a printed textbook"};
    cli.require_subcommand(1);

    std::string book = "books/demo";
    arbook::RunOptions runOptions;
    std::string screenshot;
    auto* run = cli.add_subcommand("run", "run a book: in a window when there is a display, else headless");
    run->add_option("BOOK", book, "the book folder")->capture_default_str();
    auto* framesOption = run->add_option("--frames", runOptions.frames, "how many frames of 1/60 s to run (a window: until closed)")
        ->capture_default_str()->check(CLI::NonNegativeNumber);
    run->add_option("--screenshot", screenshot, "write the last frame to this PNG file (drawn offscreen)");
    run->add_option("--scene", runOptions.scene, "the scene to start with (default: the book's first)");
    run->add_option("--camera", runOptions.camera,
                    "track pages in this camera (a number or /dev/videoN) or video file instead of the scripted tracker");
    std::string windowSize;
    run->add_option("--window", windowSize,
                    "the window's size, WxH (default: the book's aspect, as large as fits in 90% of the display)");
    run->add_flag("--fullscreen", runOptions.fullscreen, "cover the whole display");
    run->add_flag("--once", runOptions.once, "play a --camera video file once and stop tracking at its end (default: it loops)");

    arbook::TargetsBuildOptions targetsOptions;
    auto* targets = cli.add_subcommand("targets", "tracker datasets of printed pages");
    targets->require_subcommand(1);
    auto* targetsBuild = targets->add_subcommand("build", "make a tracker dataset (DIR/NAME.xml and .dat) from page images");
    targetsBuild->add_option("IMAGES", targetsOptions.images, "the page images; targets are named after the files")->required();
    targetsBuild->add_option("--out", targetsOptions.out, "DIR/NAME: where the dataset goes (DIR/NAME.xml and DIR/NAME.dat)")->required();
    targetsBuild->add_flag("--explain", targetsOptions.explain, "print the parts of each page's rating");
    targetsBuild->add_option("--show", targetsOptions.show, "write each page into this folder with its features drawn");
    targetsBuild->add_option("--width-m", targetsOptions.widthMetres, "printed page width in metres")->capture_default_str();
    targetsBuild->add_option("--warn-below", targetsOptions.warnBelow, "warn about pages whose trackability is below this")
        ->capture_default_str();

    std::string checkDir;
    auto* check = cli.add_subcommand("check", "load every scene of a book and print every error");
    check->add_option("BOOK", checkDir, "the book folder")->required();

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
    std::string serviceDb = serviceOptions.database.string();
    int servicePort = serviceOptions.port;
    auto* service = cli.add_subcommand(
        "service", "a development stand-in for the web service (likes, registration, view counts) on loopback");
    service->add_option("--address", serviceOptions.address, "listen address (loopback only unless --allow-remote)")
        ->capture_default_str();
    service->add_option("--port", servicePort, "port (0: any free one)")->capture_default_str();
    service->add_option("--db", serviceDb, "the SQLite file that keeps registrations, likes and counts")
        ->capture_default_str();
    service->add_flag("--allow-remote", serviceOptions.allowRemote, "listen on a non-loopback address");

    CLI11_PARSE(cli, argc, argv);
    if (*service) {
        if (servicePort < 0 || servicePort > 65535) {
            std::cerr << "--port must be 0 to 65535\n";
            return 2;
        }
        serviceOptions.port = static_cast<std::uint16_t>(servicePort);
        serviceOptions.database = serviceDb;
        return arbook::runDevService(serviceOptions);
    }
    if (*run) {
        runOptions.book = book;
        runOptions.framesGiven = framesOption->count() > 0;
        runOptions.screenshot = screenshot;
        if (!windowSize.empty() &&
            !arbook::parseWindowSize(windowSize.c_str(), runOptions.windowWidth, runOptions.windowHeight)) {
            std::cerr << "--window takes WxH in pixels (e.g. 1280x720), found \"" << windowSize << "\"\n";
            return 2;
        }
        return arbook::runBook(runOptions);
    }
    if (*targetsBuild) return arbook::buildTargets(targetsOptions, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    if (*check) return arbook::checkBook(checkDir);
    if (*types) return arbook::listTypes(json);
    if (*play) {
        playOptions.dataDir = playData;
        for (const auto& kv : playSettings) {
            const auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "--setting takes KEY=VALUE, found \"" << kv << "\"\n";
                return 2;
            }
            playOptions.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        }
        return arbook::playScenario(scenario, playOptions);
    }
    return 2;
}
