// The VINES side of a simulated network for tests: StreetTalk names written
// beside a network made by NetworkFixture, stations logged in directly in the
// VINES state (as a login would leave it), and the control of this process's
// resident VINES software.
//
//   #include "platform/testing/vines_fixture.h"
//
//   zdos_test::WriteStreetTalk(net.Dir(), "[server FS1@SERVERS@ACME]\nserial = 00000101\n"
//                                         "[user JOHN@SALES@ACME]\n[station WS1]\nserver = FS1@SERVERS@ACME\n");
//   net.SetPassword("STREETTALK", "JOHN@SALES@ACME", "secret");
//   zdos_test::VinesLogIn(net.Dir(), "WS1", "JOHN@SALES@ACME");
//   zdos_test::Vines().silentServers.insert(0x101);   // the test control
//   zdos_test::Vines().violations                      // requests that broke the protocol
//   zdos_test::ResetVines();                           // sockets, sessions, control
#pragma once

#include <string>

#include "platform/net/vines_resident.h"

namespace zdos_test {

void WriteStreetTalk(const std::string& networkDir, const std::string& names);
void VinesLogIn(const std::string& networkDir, const std::string& station, const std::string& user);
void VinesLogOutAll(const std::string& networkDir);
// The VINES state file's text.
std::string VinesState(const std::string& networkDir);

inline zdos::net::VinesControl& Vines() { return zdos::net::ResidentVinesControl(); }
inline void ResetVines() { zdos::net::ResetResidentVines(); }

}  // namespace zdos_test
