// COMMDLG's open dialog: the file, directory, type and drive lists over the
// DOS drives, with the program's own template and hook when it gives them.
#include <algorithm>
#include <cstring>

#include "platform/core/ascii_text.h"
#include "platform/dos.h"
#include "platform/win/win_state.h"

namespace win {

// Runs a modal open-file dialog. GetOpenFileName turns the caller's OPENFILENAME into an
// OpenState, creates the dialog and pumps messages until it ends or a quit message arrives.
// OpenDialogProc reaches the state through g_state, offers messages to the caller's hook and
// leaves the rest to OpenDialogDefault. User choices change the directory or pattern, after which
// Refresh refills the lists, or go through Accept, which writes the chosen path to the caller's
// buffers. Failure codes stay in g_lastError for CommDlgExtendedError.
HWND CreateDialogFromTemplate(HINSTANCE instance, const detail::DialogTemplate& t, HWND owner, DLGPROC proc,
                              LPARAM param, bool& initFocus);

namespace {

using namespace detail;

// Cleared when GetOpenFileName starts, so FALSE with 0 here means that the dialog ended without a
// choice, as after Cancel.
DWORD g_lastError = 0;

// Lives on GetOpenFileName's stack for one dialog; ofn is the caller's structure, which the dialog
// also writes to.
struct OpenState {
  OPENFILENAME* ofn = nullptr;
  std::string directory;  // "C:\\MENUS"
  // May hold several patterns separated by ';'.
  std::string pattern;    // "*.src"
  // Description and pattern pairs, in the order of the type list, so a list index is also an index
  // here.
  std::vector<std::pair<std::string, std::string>> filters;
  bool ended = false;
  int result = 0;
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads pairs of NUL-terminated strings up to an empty one: "Text\0*.txt\0\0" gives one pair. A
// last description without a pattern is dropped.
std::vector<std::pair<std::string, std::string>> ParseFilter(LPCSTR filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  const char* p = filter;
  while (*p) {
    std::string description = p;
    p += description.size() + 1;
    if (!*p) break;
    std::string pattern = p;
    p += pattern.size() + 1;
    out.push_back({description, pattern});
  }
  return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Adds a backslash only where one is needed: "C:\" and "A.TXT" give "C:\A.TXT", and so do not
// double the root's own. After a bare "C:" none is added either.
std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == ':')) return dir + name;
  return dir + "\\" + name;
}

// Rebuilds both lists from s.directory and s.pattern, so callers set those first.
void Refresh(HWND dialog, OpenState& s) {
  SendDlgItemMessage(dialog, kOpenFileList, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, kOpenDirList, LB_RESETCONTENT, 0, 0);
  // Each pattern of a filter such as "*.src;*.txt".
  std::vector<std::string> files;
  size_t start = 0;
  // With "*.src;*.txt" the first ';' is at 5, giving "*.src"; start becomes 6 and the rest gives
  // "*.txt". Empty pieces, as after a trailing ';', are skipped.
  while (start <= s.pattern.size()) {
    size_t end = s.pattern.find(';', start);
    std::string one = s.pattern.substr(start, end == std::string::npos ? std::string::npos : end - start);
    dos::FindData found;
    if (!one.empty() && dos::FindFirst(Join(s.directory, one), dos::kAttrReadOnly, found) == dos::kOk) {
      do {
        files.push_back(Lower(found.name));
      } while (dos::FindNext(found) == dos::kOk);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A file can match two patterns. Sorting brings its copies together, which std::unique needs to
  // remove them.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  for (const std::string& f : files)
    SendDlgItemMessage(dialog, kOpenFileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  std::vector<std::string> dirs;
  dos::FindData found;
  if (dos::FindFirst(Join(s.directory, "*.*"), dos::kAttrDirectory, found) == dos::kOk) {
    do {
      // A DOS search with the directory attribute returns plain files too, so each entry is
      // tested. The brackets added here are taken off again in Accept.
      if ((found.attributes & dos::kAttrDirectory) && found.name != "." && found.name != "..")
        dirs.push_back("[" + Lower(found.name) + "]");
    } while (dos::FindNext(found) == dos::kOk);
  }
  std::sort(dirs.begin(), dirs.end());
  // A root such as "C:\" has 3 characters and no parent. The entry goes in after the sort so that
  // it stays on top.
  if (s.directory.size() > 3) dirs.insert(dirs.begin(), "[..]");
  for (const std::string& d : dirs)
    SendDlgItemMessage(dialog, kOpenDirList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.c_str()));
  SetDlgItemText(dialog, kOpenDirectoryText, Lower(s.directory).c_str());
  // The drive list shows the current drive.
  int count = int(SendDlgItemMessage(dialog, kOpenDriveCombo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char drive[8] = {};
    SendDlgItemMessage(dialog, kOpenDriveCombo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(drive));
    if (std::tolower(drive[0]) == std::tolower(s.directory[0]))
      SendDlgItemMessage(dialog, kOpenDriveCombo, CB_SETCURSEL, WPARAM(i), 0);
  }
}

// Resolves `to` against s.directory and changes s only on success; after false the old directory
// still holds. The lists are left to the caller's Refresh.
bool ChangeDirectory(OpenState& s, const std::string& to) {
  std::string full;
  // "D:" becomes "D:\", so a bare drive means its root and not its current directory.
  std::string target = to.size() == 2 && to[1] == ':' ? to + "\\" : to;
  if (dos::FullPath(target.find(':') == std::string::npos && target[0] != '\\' ? Join(s.directory, target) : target,
                    full) != dos::kOk)
    return false;
  uint8_t attributes = 0;
  // A DOS root has no directory entry to carry attributes, so "C:\" is checked by its drive
  // instead.
  bool root = full.size() == 3;
  if (!root && (dos::GetAttributes(full, attributes) != dos::kOk || !(attributes & dos::kAttrDirectory))) return false;
  if (root && !dos::DriveExists(full[0])) return false;
  s.directory = full;
  return true;
}

// Tries the meanings in order: directory list entry, wildcard pattern, directory, file. Only the
// file case can end the dialog; the others return with it still open.
void Accept(HWND dialog, OpenState& s) {
  OPENFILENAME* ofn = s.ofn;
  // The directory list's entry, when it has the focus.
  HWND dirList = GetDlgItem(dialog, kOpenDirList);
  // While the directory list has the focus the edit text is ignored, even when no entry is
  // selected.
  if (dirList && GetFocus() == dirList) {
    int at = int(SendMessage(dirList, LB_GETCURSEL, 0, 0));
    if (at >= 0) {
      char entry[160] = {};
      SendMessage(dirList, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(entry));
      std::string name(entry);
      // "[SUB]" has 5 characters, so substr(1, 3) gives "SUB"; "[..]" gives "..".
      if (name.size() > 2 && ChangeDirectory(s, name.substr(1, name.size() - 2))) Refresh(dialog, s);
    }
    return;
  }
  char typed[260] = {};
  GetDlgItemText(dialog, kOpenFileEdit, typed, sizeof typed);
  std::string name = zdos::TrimSpace(typed);
  if (name.empty()) return;
  if (HasWildcard(name)) {
    size_t cut = name.find_last_of("\\:");
    if (cut != std::string::npos) {
      // The separator stays with the directory part: "C:\*.TXT" is cut into "C:\" and "*.TXT",
      // where "C:" alone would lose the root.
      if (!ChangeDirectory(s, name.substr(0, cut + 1))) {
        MessageBox(dialog, (name + "\nPath does not exist.\nPlease verify the correct path was given.").c_str(),
                   ofn->lpstrTitle ? ofn->lpstrTitle : "Open", MB_OK | MB_ICONEXCLAMATION);
        return;
      }
      name = name.substr(cut + 1);
    }
    // Set only after the path was accepted, so a wrong path leaves both directory and pattern as
    // they were.
    s.pattern = name;
    SetDlgItemText(dialog, kOpenFileEdit, Lower(name).c_str());
    Refresh(dialog, s);
    return;
  }
  // A directory named: go there.
  {
    OpenState probe = s;
    if (ChangeDirectory(probe, name)) {
      s.directory = probe.directory;
      // The pattern replaces the directory name, so the next OK does not try to enter that name
      // again.
      SetDlgItemText(dialog, kOpenFileEdit, s.pattern.c_str());
      Refresh(dialog, s);
      return;
    }
  }
  std::string path = name.find(':') != std::string::npos || name[0] == '\\' ? name : Join(s.directory, name);
  size_t base = path.find_last_of("\\:");
  std::string file = base == std::string::npos ? path : path.substr(base + 1);
  // Only the last path part is searched for a dot, so one in a directory name does not count.
  // "README" with the extension "TXT" becomes "README.TXT".
  if (file.find('.') == std::string::npos && ofn->lpstrDefExt && *ofn->lpstrDefExt)
    path += std::string(".") + ofn->lpstrDefExt;
  std::string full;
  if (dos::FullPath(path, full) != dos::kOk) full = path;
  // Without this flag the name of a file that does not exist yet is accepted.
  if ((ofn->Flags & OFN_FILEMUSTEXIST) && !dos::Exists(full)) {
    MessageBox(dialog, (Lower(full) + "\nFile not found.\nPlease verify the correct filename was given.").c_str(),
               ofn->lpstrTitle ? ofn->lpstrTitle : "Open", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The terminating NUL needs room too: a path of 12 characters needs nMaxFile of at least 13.
  if (!ofn->lpstrFile || ofn->nMaxFile <= full.size()) {
    g_lastError = 0x3003;  // the buffer is too small
    s.result = 0;
    EndDialog(dialog, 0);
    return;
  }
  std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", full.c_str());
  size_t offset = full.find_last_of("\\:");
  // For "C:\MENUS\A.SRC" the last backslash is at 8, so the name starts at 9; the dot at 10 puts
  // the extension at 11. Without a dot the extension offset is that of the closing NUL.
  ofn->nFileOffset = UINT(offset == std::string::npos ? 0 : offset + 1);
  size_t dot = full.find('.', ofn->nFileOffset);
  ofn->nFileExtension = UINT(dot == std::string::npos ? full.size() : dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
    std::snprintf(ofn->lpstrFileTitle, ofn->nMaxFileTitle, "%s", full.c_str() + ofn->nFileOffset);
  // GetOpenFileName returns TRUE for the result 1 alone.
  EndDialog(dialog, 1);
}

BOOL OpenDialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, OpenState& s) {
  switch (message) {
    case WM_COMMAND: {
      // In the 16-bit message layout wParam is the control's number and the high word of lParam
      // the notification.
      WORD notify = HIWORD(DWORD(lParam));
      switch (wParam) {
        case IDOK: Accept(dialog, s); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kOpenFileList:
          // A double click copies the name first as well, because Accept reads it from the edit
          // field.
          if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK) {
            int at = int(SendDlgItemMessage(dialog, kOpenFileList, LB_GETCURSEL, 0, 0));
            if (at >= 0) {
              char name[160] = {};
              SendDlgItemMessage(dialog, kOpenFileList, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(name));
              SetDlgItemText(dialog, kOpenFileEdit, name);
            }
            if (notify == LBN_DBLCLK) Accept(dialog, s);
          }
          return TRUE;
        case kOpenDirList:
          if (notify == LBN_DBLCLK) {
            // Accept tells a directory choice by the focus, so the focus must be on the list
            // before the call.
            SetFocus(GetDlgItem(dialog, kOpenDirList));
            Accept(dialog, s);
          }
          return TRUE;
        case kOpenTypeCombo:
          if (notify == CBN_SELCHANGE) {
            int at = int(SendDlgItemMessage(dialog, kOpenTypeCombo, CB_GETCURSEL, 0, 0));
            if (at >= 0 && at < int(s.filters.size())) {
              s.pattern = s.filters[size_t(at)].second;
              // nFilterIndex counts from 1. The caller's structure is updated at once, so the new
              // value remains even after Cancel.
              s.ofn->nFilterIndex = DWORD(at + 1);
              SetDlgItemText(dialog, kOpenFileEdit, s.pattern.c_str());
              Refresh(dialog, s);
            }
          }
          return TRUE;
        case kOpenDriveCombo:
          if (notify == CBN_SELCHANGE) {
            int at = int(SendDlgItemMessage(dialog, kOpenDriveCombo, CB_GETCURSEL, 0, 0));
            char drive[8] = {};
            SendDlgItemMessage(dialog, kOpenDriveCombo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(drive));
            std::string dir;
            char letter = char(std::toupper(static_cast<unsigned char>(drive[0])));
            // Goes to the chosen drive's own current directory; when that cannot be read, the
            // directory and lists stay as they are.
            if (dos::GetCurrentDirectory(letter, dir) == dos::kOk) {
              s.directory = std::string(1, letter) + ":" + (dir.empty() ? "\\" : dir);
              Refresh(dialog, s);
            }
          }
          return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// The dialog is created with a parameter of 0, so its procedure finds the state here.
// GetOpenFileName saves and restores the outer value, which lets calls nest.
OpenState* g_state = nullptr;

BOOL OpenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  OpenState* s = g_state;
  if (!s) return FALSE;
  OPENFILENAME* ofn = s->ofn;
  HOOKPROC hook = (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr;
  if (message == WM_INITDIALOG) {
    SetWindowText(dialog, ofn->lpstrTitle ? ofn->lpstrTitle : "Open");
    for (auto& f : s->filters)
      SendDlgItemMessage(dialog, kOpenTypeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    // Same rule as for the starting pattern in GetOpenFileName, so list and pattern agree: with 3
    // filters, index 3 selects entry 2, while 0 or 4 selects entry 0.
    if (!s->filters.empty())
      SendDlgItemMessage(
          dialog, kOpenTypeCombo, CB_SETCURSEL,
          WPARAM(s->filters.size() >= ofn->nFilterIndex && ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0), 0);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (!dos::DriveExists(letter)) continue;
      std::string drive = std::string(1, char(std::tolower(letter))) + ":";
      SendDlgItemMessage(dialog, kOpenDriveCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
    }
    if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, kOpenReadOnly), SW_HIDE);
    if (!(ofn->Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(dialog, kOpenHelpButton), SW_HIDE);
    std::string initial = ofn->lpstrFile ? zdos::TrimSpace(ofn->lpstrFile) : std::string();
    // A starting name with wildcards has already been split into directory and pattern, so the
    // pattern is shown in its place.
    SetDlgItemText(dialog, kOpenFileEdit,
                   initial.empty() || HasWildcard(initial) ? s->pattern.c_str() : initial.c_str());
    Refresh(dialog, *s);
    SendDlgItemMessage(dialog, kOpenFileEdit, EM_LIMITTEXT, 127, 0);
    // The hook runs after the controls are filled and can change them. It gets the OPENFILENAME as
    // lParam, and its answer becomes the procedure's.
    if (hook) return BOOL(hook(dialog, message, wParam, reinterpret_cast<LPARAM>(ofn)));
    return TRUE;
  }
  // A nonzero answer from the hook keeps the message from the default handling.
  if (hook && hook(dialog, message, wParam, lParam)) return TRUE;
  return OpenDialogDefault(dialog, message, wParam, lParam, *s);
}

// The control numbers are the ones the handlers above use; a caller's own template must use them
// too for its controls to work.
DialogTemplate BuiltInTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.x = 36, t.y = 24, t.cx = 264, t.cy = 134;
  t.caption = "Open";
  auto add = [&](const char* cls, int id, const char* text, int x, int y, int cx, int cy, DWORD style) {
    // Child and visible styles are added to every item here, so the calls below leave them out.
    t.items.push_back(TemplateItem{int16_t(x), int16_t(y), int16_t(cx), int16_t(cy), uint16_t(id),
                                   style | WS_CHILD | WS_VISIBLE, cls, text});
  };
  add("STATIC", 1090, "File &Name:", 6, 6, 76, 9, SS_LEFT);
  add("EDIT", kOpenFileEdit, "", 6, 16, 90, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_GROUP);
  add("LISTBOX", kOpenFileList, "", 6, 32, 90, 68, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT);
  add("STATIC", 0xFFFF, "&Directories:", 110, 6, 92, 9, SS_LEFT);
  add("STATIC", kOpenDirectoryText, "", 110, 18, 92, 9, SS_LEFT | SS_NOPREFIX);
  // No LBS_SORT, unlike the file list: Refresh adds the entries in order, with "[..]" first.
  add("LISTBOX", kOpenDirList, "", 110, 32, 92, 68, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY);
  add("STATIC", 1089, "List Files of &Type:", 6, 104, 90, 9, SS_LEFT);
  add("COMBOBOX", kOpenTypeCombo, "", 6, 114, 90, 36, WS_TABSTOP | CBS_DROPDOWNLIST | WS_GROUP);
  add("STATIC", 1091, "Dri&ves:", 110, 104, 92, 9, SS_LEFT);
  add("COMBOBOX", kOpenDriveCombo, "", 110, 114, 92, 68, WS_TABSTOP | CBS_DROPDOWNLIST);
  add("BUTTON", IDOK, "OK", 208, 6, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP);
  add("BUTTON", IDCANCEL, "Cancel", 208, 24, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
  add("BUTTON", kOpenHelpButton, "&Help", 208, 46, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
  add("BUTTON", kOpenReadOnly, "&Read Only", 208, 68, 50, 12, WS_TABSTOP | BS_AUTOCHECKBOX);
  return t;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
  g_lastError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
    g_lastError = 1;
    return FALSE;
  }
  DialogTemplate t;
  if (ofn->Flags & OFN_ENABLETEMPLATE) {
    // The caller's template is looked up in hInstance; a missing or unparsable one fails before
    // any window is touched.
    const ResourceEntry* e = FindResourceEntry(ofn->hInstance, RESOURCE_ID(RT_DIALOG), ofn->lpTemplateName);
    if (!e || !ParseDialogTemplate(e->bytes, e->size, t)) {
      g_lastError = 5;  // no template
      return FALSE;
    }
  } else {
    t = BuiltInTemplate();
  }
  OpenState state;
  state.ofn = ofn;
  state.filters = ParseFilter(ofn->lpstrFilter);
  size_t index = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= state.filters.size() ? ofn->nFilterIndex - 1 : 0;
  state.pattern = state.filters.empty() ? "*.*" : state.filters[index].second;
  std::string initial = ofn->lpstrFile ? zdos::TrimSpace(ofn->lpstrFile) : std::string();
  std::string dir;
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
    dos::FullPath(ofn->lpstrInitialDir, dir);
  }
  // Without a usable initial directory the dialog starts in the current directory of the current
  // drive.
  if (dir.empty()) {
    char drive = dos::CurrentDrive();
    std::string current;
    dos::GetCurrentDirectory(drive, current);
    dir = std::string(1, drive) + ":" + (current.empty() ? "\\" : current);
  }
  state.directory = dir;
  // A path in lpstrFile overrides the directory chosen above if it can be entered: "D:\DATA\*.TXT"
  // gives the directory "D:\DATA\" to resolve and the pattern "*.TXT".
  if (!initial.empty()) {
    size_t cut = initial.find_last_of("\\:");
    if (cut != std::string::npos) {
      OpenState probe = state;
      if (ChangeDirectory(probe, initial.substr(0, cut + 1))) state.directory = probe.directory;
    }
    if (HasWildcard(initial)) state.pattern = cut == std::string::npos ? initial : initial.substr(cut + 1);
  }
  OpenState* outer = g_state;
  // Must be set before the dialog is created, because WM_INITDIALOG reads it.
  g_state = &state;
  // Remembered so that an owner the caller had already disabled is not enabled at the end.
  bool ownerWasEnabled = ofn->hwndOwner && IsWindowEnabled(ofn->hwndOwner);
  HWND previousFocus = GetFocus();
  if (ownerWasEnabled) EnableWindow(ofn->hwndOwner, FALSE);
  bool initFocus = false;
  HWND dialog = CreateDialogFromTemplate(ofn->hInstance, t, ofn->hwndOwner, OpenDialogProc, 0, initFocus);
  int result = 0;
  if (dialog) {
    ShowWindow(dialog, SW_SHOW);
    detail::Activate(dialog);
    // The window is looked up anew on each turn, since a handled message may have destroyed it.
    while (Find(dialog) && !Find(dialog)->dialogEnded) {
      MSG m;
      if (!GetMessage(&m, 0, 0, 0)) {
        // The quit message was meant for the program's own loop, so it is posted again with its
        // exit code.
        PostQuitMessage(int(m.wParam));
        break;
      }
      if (!IsDialogMessage(dialog, &m)) DispatchMessage(&m);
    }
    // The result is kept in the window, so it is read before the window is destroyed.
    if (Window* d = Find(dialog)) result = d->dialogResult;
    if (Find(dialog)) DestroyWindow(dialog);
  } else {
    g_lastError = 5;
  }
  // Comes before the activation and SetFocus below, since a disabled window takes no input.
  if (ownerWasEnabled) EnableWindow(ofn->hwndOwner, TRUE);
  if (ofn->hwndOwner && Find(ofn->hwndOwner)) {
    detail::Activate(ofn->hwndOwner);
    if (previousFocus && Find(previousFocus)) SetFocus(previousFocus);
  }
  g_state = outer;
  return result == 1 ? TRUE : FALSE;
}

DWORD CommDlgExtendedError() { return g_lastError; }

}  // namespace win
