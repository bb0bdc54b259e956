#pragma once
// Splits a scenario line into words: blanks separate words; a double-quoted word may hold blanks,
// \" and \\ inside quotes stand for " and \. A # outside quotes starts a comment.

#include <string>
#include <vector>

namespace arbook {

// Returns false (with `error` set) for an unterminated quote.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error);

}  // namespace arbook
