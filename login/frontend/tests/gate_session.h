// What the end-to-end tests of GNGATE and TCGATE share: a batch file that
// runs a front end and echoes its exit code, the keys left waiting in the
// keyboard buffer of a session's image, and the host files they read.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace login::gate_test {

inline std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "@ECHO OFF", PATH=C:\NET, the `line`, then "<TAG>-EXIT-n" for the exit
// code n it ended with (0, 1, 2, 3 or 255).
inline std::string ExitCodeBatch(const std::string& tag, const std::string& line) {
  std::string text = "@ECHO OFF\r\nSET PATH=C:\\NET\r\n" + line + "\r\n";
  for (const char* code : {"255", "3", "2", "1"})
    text += std::string("IF ERRORLEVEL ") + code + " GOTO X" + code + "\r\n";
  text += "ECHO " + tag + "-EXIT-0\r\nGOTO DONE\r\n";
  for (const char* code : {"255", "3", "2", "1"})
    text += std::string(":X") + code + "\r\nECHO " + tag + "-EXIT-" + code + "\r\nGOTO DONE\r\n";
  return text + ":DONE\r\n";
}

// The keys waiting in the BIOS keyboard buffer of a machine image file.
inline std::string WaitingKeys(const std::string& imageFile) {
  const std::string bytes = ReadHost(imageFile);
  if (bytes.size() < 0x500) return "(no image)";
  const auto word = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
  const unsigned start = word(0x480), end = word(0x482);
  std::string keys;
  for (unsigned at = word(0x41A); at != word(0x41C) && keys.size() < 32; at = at + 2 == end ? start : at + 2)
    keys += char(word(0x400 + at) & 0xFF);
  return keys;
}

}  // namespace login::gate_test
