// A stand-in for NWGATE's user-interface module, for the tests: it takes the
// block's address from its two arguments, logs what NWGATE left in the block
// to C:\UI.LOG, and fills in line N (N = failed attempts so far) of C:\UI.TXT:
// "name password server command" ("-" for an empty field); no line: exit 1.
#include <span>
#include <string>
#include <vector>

#include "login/nwgate/ngcomm_block.h"
#include "platform/dos.h"
#include "platform/machine_image.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string> args = program.Args();
  if (args.size() < 3) return 254;
  const uint16_t segment = uint16_t(std::stoul(args[1]));
  const uint16_t offset = uint16_t(std::stoul(args[2]));
  login::NgcommView block(
      std::span<uint8_t, login::kNgcommBytes>(zdos::MachineImage::Current().At(segment, offset), login::kNgcommBytes));
  if (!block.HasSignature()) return 253;

  std::string output = block.LoginOutput();
  for (char& c : output)
    if (c == '\n' || c == '\r') c = '|';
  std::string log;
  dos::ReadFile("C:\\UI.LOG", log);
  log += "attempt=" + std::to_string(block.FailedAttempts()) + " max=" + std::to_string(block.MaxAttempts()) +
         " flags=" + std::to_string(block.Flags()) + " blank=" + std::to_string(block.BlankSeconds()) + " name=[" +
         block.LoginName() + "] password=[" + block.Password() + "] output=[" + output + "]\r\n";
  dos::ReplaceFile("C:\\UI.LOG", log);

  std::string script;
  dos::ReadFile("C:\\UI.TXT", script);
  std::vector<std::string> lines;
  for (size_t start = 0; start < script.size();) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  if (block.FailedAttempts() >= lines.size()) return 1;
  std::vector<std::string> fields;
  const std::string& line = lines[block.FailedAttempts()];
  for (size_t start = 0; start <= line.size();) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string field = line.substr(start, end - start);
    fields.push_back(field == "-" ? "" : field);
    start = end + 1;
  }
  fields.resize(4);
  block.SetLoginName(fields[0]);
  block.SetPassword(fields[1]);
  block.SetServer(fields[2]);
  block.SetPostLoginCommand(fields[3]);
  return 0;
}
