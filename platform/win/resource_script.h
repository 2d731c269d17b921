// The resource scripts of Windows modules: dialog templates, string tables
// and icons written in a small text format next to a module's sources
// (docs/windows.md), compiled at build time into the binary resources that
// the stand-in's resource calls hand out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win::resources {

struct CompiledResource {
  uint16_t type = 0;  // 3 icon, 5 dialog, 6 string, 14 group icon
  std::string name;   // upper case, empty when the resource has a number
  uint16_t id = 0;
  std::vector<uint8_t> bytes;
};

// Compiles a script; false with a message naming the line on an error.
bool CompileResourceScript(const std::string& text, std::vector<CompiledResource>& out, std::string& error);

// The C++ source that defines `const win::ResourceTable& <function>()`.
std::string ResourceTableSource(const std::vector<CompiledResource>& resources, const std::string& function);

}  // namespace win::resources
