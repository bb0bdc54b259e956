// Feeds every file of the given folders (or the given files) through a fuzz target's entry point once,
// in name order: the test run's short, deterministic replay of a target's seed corpus. A folder that
// holds no file is an error, so a lost corpus cannot pass unseen. docs/fuzzing.md.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER|FILE...\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(given, ec)) {
            std::vector<std::filesystem::path> here;
            for (const auto& entry : std::filesystem::directory_iterator(given, ec)) {
                if (entry.is_regular_file()) here.push_back(entry.path());
            }
            if (here.empty()) {
                std::cerr << given.string() << ": no seed files\n";
                return 2;
            }
            std::sort(here.begin(), here.end());
            files.insert(files.end(), here.begin(), here.end());
        } else if (std::filesystem::is_regular_file(given, ec)) {
            files.push_back(given);
        } else {
            std::cerr << given.string() << ": no such file or folder\n";
            return 2;
        }
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            std::cerr << file.string() << ": cannot be read\n";
            return 2;
        }
        std::cout << file.filename().string() << " (" << bytes.size() << " bytes)" << std::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << files.size() << " input(s) replayed\n";
    return 0;
}
