#pragma once
// `arbook new DIR`: writes a template book that `docs/making-a-book.md` starts from: a catalogue, an
// AR page scene (the lock controller, its cameras and buttons, one printed page with its content), a
// lesson scene, the loading scene between them, and a tour scenario that walks through them.

#include <filesystem>
#include <iosfwd>

namespace arbook {

// Writes the template into `dir`, which must not exist or be empty. Returns 0, or 1 with the reason
// on `err` (a folder that holds files, a file that cannot be written); lists what it wrote on `out`.
int writeNewBook(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace arbook
