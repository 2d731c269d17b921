// Where the redirection list persists. With a workstation it is the state
// file "redirections" (one line per entry: local name, type, user value and
// network name) in the workstation's state store, so every later program and
// session sees it; without one it lives only in the session's image.
#pragma once

#include <functional>
#include <string>

namespace zdos::files {

struct FilesState;

void LoadRedirections(FilesState& state);
// Makes one change to the list: `edit` changes the list it is given and
// returns 0, or a DOS error to change nothing. With a workstation the edit is
// made under the state file's lock to the list as the file holds it then
// (another session's change made meanwhile is kept), the file is replaced
// whole, and `state` takes the new list; without one, `state` is edited.
// Returns 0, the edit's error, or the DOS error of the state file.
int UpdateRedirections(FilesState& state, const std::function<int(FilesState& list)>& edit);

// The list as the state file holds it, and back (bad lines are skipped).
std::string FormatRedirections(const FilesState& state);
void ParseRedirections(const std::string& text, FilesState& state);

}  // namespace zdos::files
