// zwres: compiles a module's resource script into the C++ source of its
// resource table, at build time.
//   zwres SCRIPT OUTPUT.cpp FUNCTION
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/win/resource_script.h"

// Turns a resource script into C++ source wholly in memory, and touches the disk only once
// compilation has succeeded, so a rejected script leaves the previous output as it was.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: zwres SCRIPT OUTPUT.cpp FUNCTION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "zwres: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<win::resources::CompiledResource> resources;
  std::string error;
  if (!win::resources::CompileResourceScript(text.str(), resources, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::string source = win::resources::ResourceTableSource(resources, argv[3]);
  // Same directory as the target, so the rename stays within one file system: res.cpp is written
  // as res.cpp.new.
  std::string temporary = std::string(argv[2]) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    // Flushing here reports a full disk; the destructor, which closes the file before the rename,
    // would drop that error.
    if (!out.flush()) {
      std::cerr << "zwres: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "zwres: cannot replace " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
