// The workstation a session runs on: a directory with its description
// (workstation.ini), its disks and its persistent state. Sections of the
// description are read by the parts of the platform they configure.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zdos {

class Workstation {
 public:
  // The session's workstation (ZDOS_WORKSTATION), or none.
  static const Workstation* Current();

  const std::string& Directory() const { return dir_; }
  // A value of the description, section and key compared ignoring case.
  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  std::string Get(const std::string& section, const std::string& key, const std::string& fallback) const;
  // Every key of a section, keys upper-cased (Entries keeps the file's order).
  std::map<std::string, std::string> Section(const std::string& section) const;
  // Every key of a section in file order, keys as written.
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;
  // A path inside the workstation's state directory (created on demand).
  std::string StatePath(const std::string& name) const;
  // Replaces a state file as a whole (temporary file, then rename); false with `error`.
  bool WriteStateFile(const std::string& name, const std::string& content, std::string& error) const;

  // Loads a description; error text on failure.
  static std::optional<Workstation> Load(const std::string& directory, std::string& error);

 private:
  std::string dir_;
  std::map<std::string, std::map<std::string, std::string>> sections_;  // upper-case keys
  std::map<std::string, std::vector<std::string>> order_;
};

}  // namespace zdos
