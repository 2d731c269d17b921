// MENUCOMP: compiles menu source files into menu data files; the DOS console
// program, and in a Windows session the dialog program.
#include <string>

#include "menutools/console/console_output.h"
#include "menutools/files/compile_menu_source.h"
#include "menutools/files/menu_paths.h"
#include "menutools/windows/compiler_dialog.h"
#include "platform/program.h"
#include "platform/win_program.h"

using namespace menutools;

namespace {

constexpr std::string_view kUsage =
    "\n"
    "Usage: menucomp xxxxxxxx [-e][-p [password]]"
    "\n\n"
    "Notes: xxxxxxxx is any Zavel Menu source file.  Wildcard"
    "\n"
    "       characters are allowed."
    "\n\n"
    "       -e specifies menu file encryption."
    "\n"
    "       -p specifies menu file password protection and encryption."
    "\n\n"
    "       The optional password that may follow the -p option must be"
    "\n"
    "       preceded by a blank, and will apply to all menu files."
    "\n";

void PrintFailure(std::string_view text, const std::string& path) { Print(std::string(text) + "\"" + path + "\"\n"); }

}  // namespace

// Takes args[1] as the file or wildcard and the later arguments as switches or password, then
// compiles the files one after another; a file that fails does not stop the rest.
int main(int argc, char** argv) {
  // One file serves both: in a Windows session it is the dialog program.
  if (win::WindowsSessionRunning()) return menutools::windows::RunCompilerWindows(argc, argv);
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();

  Print("\n");
  Print("Zavel Menu System Compiler v5.10\n");
  Print("Compiles Zavel Menu source files into menu data files.\n");
  if (args.size() < 2) {
    Print(kUsage);
    return 0;
  }

  CompileOptions options;
  // Kept apart from the password text, so that a bare Enter at the prompt counts as an answer and
  // is not asked for again.
  bool passwordKnown = false;
  // Switches are whole arguments, so a file name holding "-e" or "-p" stays a name.
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string arg = LowerCase(args[i]);
    if (arg == "-e" || arg == "/e") {
      options.encipher = true;
    } else if (arg == "-p" || arg == "/p") {
      options.passwordProtect = true;
      options.encipher = true;
    } else if (options.passwordProtect) {
      // A word after -p that is no switch is the password, and the last such word wins. It is in
      // lower case by now, while a password typed at the prompt keeps its case. A word ahead of -p
      // is ignored.
      options.password = arg;
      passwordKnown = true;
    }
  }

  // Replaced in the first pass of the loop, which always runs since ExpandFileArgument returns at
  // least one name.
  int lastResult = kSourceNotFound;
  for (const std::string& pattern : ExpandFileArgument(args[1])) {
    const std::string path = WithDefaultExtension(LowerCase(pattern), ".src");
    Print("\n" + path + "\n");
    // Asked under the name of the first file; the answer then serves all the files of a wildcard.
    if (options.passwordProtect && !passwordKnown) {
      options.password = ReadMaskedPassword();
      passwordKnown = true;
    }
    // Message lines reach the console through this callback, so the switch below adds only the
    // closing line for the outcome.
    CompileRun run = CompileMenuSource(path, options, [](std::string_view line) { Print(std::string(line) + "\n"); });
    lastResult = run.result;
    switch (run.result) {
      case kCompiled:
        // Tested ahead of encipher because -p sets both flags; in the other order the password
        // line would never be shown.
        if (options.passwordProtect) {
          Print("Compile Complete, No Errors, Output is Encrypted.\n");
          Print("Menu File is password protected.\n");
        } else if (options.encipher) {
          Print("Compile Complete, No Errors, Output is Encrypted.\n");
        } else {
          Print("Compile Complete, No Errors.\n");
        }
        break;
      case kSourceNotFound: PrintFailure("004-Can't locate file ", run.sourcePath); break;
      case kNoRecordBuffer: PrintFailure("006-Insufficient Memory ", run.sourcePath); break;
      case kSourceErrors: break;  // the error list was shown
      case kCannotDeleteDat: PrintFailure("003-Can't delete .DAT file ", run.sourcePath); break;
      case kCannotRenameTmp: PrintFailure("Can't rename .TMP file ", run.sourcePath); break;
      default: PrintFailure("002-Can't create .TMP file ", run.sourcePath); break;
    }
  }
  // The exit code follows the last file of the loop.
  return lastResult == kCompiled ? 0 : 1;
}
