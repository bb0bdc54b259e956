#pragma once
// The error of reading or writing a tracker dataset file.

#include <stdexcept>
#include <string>

namespace arbook {

// What went wrong with a dataset file; what() starts with the file's path.
class DatasetError : public std::runtime_error {
public:
    // `file` is the path of the file at fault, `problem` what is wrong with it.
    DatasetError(const std::string& file, const std::string& problem) : std::runtime_error(file + ": " + problem) {}
};

}  // namespace arbook
