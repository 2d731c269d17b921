// Where the redirection list persists. With a workstation it is the state
// file "redirections" (one line per entry: local name, type, user value and
// network name), so every later program and session sees it; without one it
// lives only in the session's image.
#pragma once

#include <string>

namespace zdos::files {

struct FilesState;

void LoadRedirections(FilesState& state);
// Returns 0 or the DOS error of writing the state file.
int SaveRedirections(const FilesState& state);

// The list as the state file holds it, and back (bad lines are skipped).
std::string FormatRedirections(const FilesState& state);
void ParseRedirections(const std::string& text, FilesState& state);

}  // namespace zdos::files
