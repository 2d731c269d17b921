// The DOS side of the examples (the workstation's C: drive, the profile files
// and the menu sources) is made of DOS text files: every line ends in CR LF.
// A DOS command interpreter ends a batch line only at its CR, so a batch file
// with bare LF line ends would run as one line. examples/.gitattributes keeps
// these files CR LF in every checkout; this test catches a file that is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(ZAVEL_SOURCE_DIR) / "examples";

// The trees that hold DOS files, and the binary files among them.
const char* const kDosTrees[] = {"workstation/C",   "profile", "menus",    "netware/workstation/C",
                                 "netware/volumes", "runlist", "skeletons", "directory/workstation/C",
                                 "directory/volumes", "generic/workstation/C", "3com/workstation/C",
                                 "nwagent/workstation/C"};
const std::set<std::string> kBinaryFiles = {"profile/ZAVEL.CFG", "workstation/C/WINDOWS/MAIN.GRP",
                                            "workstation/C/WINDOWS/ACCESSOR.GRP", "workstation/C/WINDOWS/STARTUP.GRP"};

// The first line (1-based) whose end is not CR LF, or 0 when every line is;
// text after the last line end counts as a line without one.
int FirstLineWithoutCrLf(const std::string& text) {
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      if (i == 0 || text[i - 1] != '\r') return line;
      ++line;
    } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      return line;
    }
  }
  return !text.empty() && text.back() != '\n' ? line : 0;
}

TEST(ExampleDosFiles, LineEndsAreCrLf) {
  EXPECT_EQ(FirstLineWithoutCrLf("A\r\nB\r\n"), 0);
  EXPECT_EQ(FirstLineWithoutCrLf(""), 0);
  EXPECT_EQ(FirstLineWithoutCrLf("A\r\nB\n"), 2);
  EXPECT_EQ(FirstLineWithoutCrLf("A\rB\r\n"), 1);
  EXPECT_EQ(FirstLineWithoutCrLf("A\r\nB"), 2);

  int checked = 0;
  for (const char* tree : kDosTrees) {
    ASSERT_TRUE(fs::is_directory(kExamples / tree)) << tree;
    for (const auto& entry : fs::recursive_directory_iterator(kExamples / tree)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), kExamples).generic_string();
      if (kBinaryFiles.count(name) || entry.path().filename().string().front() == '.') continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++checked;
      if (int line = FirstLineWithoutCrLf(text))
        ADD_FAILURE() << "examples/" << name << ": line " << line << " does not end in CR LF";
    }
  }
  EXPECT_GT(checked, 10);
}

}  // namespace
