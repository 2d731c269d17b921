// The bundled example menus compile cleanly and survive a decompile.
#include <gtest/gtest.h>

#include <string>

#include "menutools/decompiler/menu_decompiler.h"
#include "menutools/tests/compile_helpers.h"
#include "platform/testing/host_files.h"

using namespace menutools;
using namespace menutools::testing;

namespace {

// The example source as MENUCOMP reads it in text mode: CR LF becomes LF.
std::string ReadExample(const std::string& name) {
  std::string text;
  for (char c : zdos_test::ReadHostFile(std::string(ZAVEL_SOURCE_DIR) + "/examples/menus/" + name))
    if (c != '\r') text.push_back(c);
  return text;
}

TEST(ExampleMenus, CompileDecompileAndCompileAgain) {
  for (const char* name : {"main.src", "utils.src", "admin.src"}) {
    const std::string source = ReadExample(name);
    ASSERT_FALSE(source.empty()) << name;
    CompileOutput first = Compile(source);
    ASSERT_EQ(first.errorCount, 0) << name << ": " << first.messages[0];
    for (const std::string& line : first.messages) ADD_FAILURE() << name << ": " << line;  // not even a warning
    DecompileOutput text = DecompileMenuBytes(Bytes(first.bytes), "C:\\X.SRC", nullptr);
    ASSERT_EQ(text.result, kDecompiled) << name;
    CompileOutput second = Compile(text.source);
    EXPECT_EQ(second.errorCount, 0) << name << ": " << (second.messages.empty() ? "" : second.messages[0]);
    // utils and admin use only forms that come back unchanged (main has
    // printer links and GETP, which come back as drive L and GETRP).
    if (std::string(name) != "main.src") {
      EXPECT_EQ(Records(second.bytes), Records(first.bytes)) << name;
    }
  }
}

}  // namespace
