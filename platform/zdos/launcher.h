// The launcher's commands. Each returns the process exit code and reports
// problems on stderr as "zdos: ...".
#pragma once

#include <string>
#include <vector>

namespace zdos_launcher {

struct Options {
  std::string imageFile;    // keep the session's image in this file
  std::string keysFile;     // key script (else ZDOS_KEYS)
  std::string templateDir;  // workstation template for create
};

// Copies the template to DIR (complete or not at all) and links the programs
// of its [programs] section on their drives.
int Create(const std::string& dir, const Options& options);
// A new session: the command interpreter runs C:\AUTOEXEC.BAT, then the prompt.
int Boot(const std::string& dir, const Options& options);
// One command line (a program and its arguments) in a new session; exits with its code.
int Run(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
        const Options& options);
// Reads a kept image: env | mem SEG:OFF [N] | redirections | screen.
int Inspect(const std::string& imageFile, const std::vector<std::string>& what);

}  // namespace zdos_launcher
