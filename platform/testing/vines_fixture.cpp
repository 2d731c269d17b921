/*
 * Prepares the StreetTalk names and the VINES state file of a network directory for tests. Login
 * changes share one helper that parses the whole state, edits it and formats it back within
 * StateStore::Update. Text that does not parse, or a failed update, aborts the test process with a
 * message, so callers get no error to check.
 */
#include "platform/testing/vines_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "platform/net/streettalk_names.h"
#include "platform/store/state_store.h"
#include "platform/testing/host_files.h"

namespace zdos_test {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "vines fixture: %s\n", what.c_str());
  std::abort();
}

void ChangeState(const std::string& dir, const std::function<void(zdos::net::VinesState&)>& change) {
  int e = zdos::StateStore(dir + "/" + zdos::net::kVinesStateFile).Update([&](std::string& text) {
    std::string error;
    std::optional<zdos::net::VinesState> state = zdos::net::ParseVinesState(text, error);
    if (!state) Fail(error);
    change(*state);
    text = zdos::net::FormatVinesState(*state);
    return 0;
  });
  if (e) Fail("cannot write the VINES state");
}

}  // namespace

void WriteStreetTalk(const std::string& networkDir, const std::string& names) {
  std::string error;
  // The parse result is dropped; it only makes bad names stop the test before the file is written.
  if (!zdos::net::StreetTalkDescription::Parse(names, networkDir, error)) Fail(error);
  WriteHostFile(networkDir + "/" + zdos::net::kStreetTalkFile, names);
}

void VinesLogIn(const std::string& networkDir, const std::string& station, const std::string& user) {
  ChangeState(networkDir, [&](zdos::net::VinesState& s) {
    // Removing the station's earlier login first keeps one login per station.
    std::erase_if(s.logins, [&](const zdos::net::VinesLogin& l) { return l.station == station; });
    s.logins.push_back({station, user, "20261227T083000"});
  });
}

void VinesLogOutAll(const std::string& networkDir) {
  ChangeState(networkDir, [](zdos::net::VinesState& s) { s.logins.clear(); });
}

std::string VinesState(const std::string& networkDir) {
  std::string text;
  zdos::StateStore(networkDir + "/" + zdos::net::kVinesStateFile).Read(text);
  return text;
}

}  // namespace zdos_test
