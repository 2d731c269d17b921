// A new session as the process layer makes it: the image's records, the root
// environment and the notional command interpreter, the blocks of a program
// being started, and the command interpreter stand-in's executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine_image.h"

namespace zdos {

// Vectors, the list of lists, an empty MCB arena and the core's DOS state, then
// the records of the file and BIOS parts. No program is in the new image.
// The image must be new, every byte zero (a memory file or file just sized
// with ftruncate): only what is not zero is written, so that the pages a
// program never uses are never allocated.
void LayOutNewImage(MachineImage& image);

// The environment a new session's root environment starts with (see
// docs/architecture.md): with a workstation, COMSPEC, PATH and PROMPT from its
// [session] section plus its [environment] section; without one, the host's
// environment less the ZDOS_ variables and PATH.
std::vector<std::string> InitialRootEnvironment();

// The size in bytes of a new root environment holding `entries` when
// `requested` bytes were asked for (/E:n, EnvironmentSize, the default). With a
// workstation it is the size asked for, as DOS gives it (at least what the
// entries need). Made from the host's variables, which a DOS machine would not
// have had, it is `requested` bytes free beyond them, so SET has the room it
// would have on DOS. Within 160 and 32768 bytes either way.
uint16_t RootEnvironmentBytes(const std::vector<std::string>& entries, uint16_t requested);

// Creates the notional command interpreter of a session that has none yet
// (a program started without one): its PSP is its own parent and it owns the
// root environment. Returns its PSP, or 0 when memory ran out.
uint16_t EnsureCommandInterpreter();

// The host executable of the command interpreter stand-in (ZDOS_BIN, else
// beside this program's executable); empty when not found.
std::string CommandInterpreterExecutable();
// The directory of this program's executable.
std::string ExecutableDirectory();

// A PSP with an environment (copy of `environment`, then the program's DOS
// path when `withPath`) for a program that `parentPsp` starts (0: the program
// is its own parent, as the command interpreter is); the block holds at least
// `envBytes`. The blocks are owned by the new PSP. 0 when memory ran out.
uint16_t MakeProgramBlocks(uint16_t parentPsp, const std::vector<std::string>& environment, const std::string& dosPath,
                           uint16_t envBytes = 0, bool withPath = true);

// Registers INT 21h functions 30h, 48h-4Dh, 51h, 52h, 62h in this process.
void RegisterCoreDosFunctions();

}  // namespace zdos
