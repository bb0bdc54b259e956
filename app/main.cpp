// arbook: the app and its tools.

#include <CLI/CLI.hpp>

#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App cli{"arbook: the augmented-reality companion of a printed textbook"};
    cli.require_subcommand(1);

    std::string book = "books/demo";
    int frames = 600;
    auto* run = cli.add_subcommand("run", "run a book (headless for now: ticks it and prints its log)");
    run->add_option("BOOK", book, "the book folder")->capture_default_str();
    run->add_option("--frames", frames, "how many frames of 1/60 s to run")->capture_default_str();

    std::string checkDir;
    auto* check = cli.add_subcommand("check", "load every scene of a book and print every error");
    check->add_option("BOOK", checkDir, "the book folder")->required();

    bool json = false;
    auto* types = cli.add_subcommand("types", "list every registered type with its fields and operations");
    types->add_flag("--json", json, "one JSON object per type");

    std::string scenario;
    auto* play = cli.add_subcommand("play", "run a scenario headless under the virtual clock and check it");
    play->add_option("SCENARIO", scenario, "the scenario file")->required();

    CLI11_PARSE(cli, argc, argv);
    if (*run) return arbook::runBook(book, frames);
    if (*check) return arbook::checkBook(checkDir);
    if (*types) return arbook::listTypes(json);
    if (*play) return arbook::playScenario(scenario);
    return 2;
}
