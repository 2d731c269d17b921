/*
 * Answers a program's VINES interrupt calls inside the simulated machine, reading and writing the
 * program's blocks in its memory. StartResidentVines hooks up VinesInterrupt, which looks up the
 * session's station on each call and passes the request to LocalRequest or IpcOperation. A send
 * runs the VINES servers at once through Deliver and queues their answers on the sending socket,
 * from which Receive takes them later. Sockets, client id, servers, test control and a simulated
 * clock live in one Resident per process. A client has to register with operation 8 before its
 * other IPC operations are accepted.
 */
#include "platform/net/vines_resident.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/bios/machine_facts.h"
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "platform/net/network.h"
#include "platform/probes.h"

namespace zdos::net {
namespace {

constexpr uint8_t kDefaultInterrupt = 0x61;
constexpr uint16_t kIpcSignature = 0xFEFE;
constexpr uint16_t kFileServicePort = 0x0010;

// Answers of the resident software (AX or an IPC status).
enum : uint16_t {
  // A local request returns these in AX. An IPC call returns them in its block's status word, and
  // a receive in its descriptor as well.
  kOk = 0,
  kInvalidRequest = 1,
  kNoSuchService = 2,
  kNoAnswerInTime = 163,
  kTooLarge = 156,
  kNotRegistered = 165,
  kNoSuchSocket = 173,
  kNobodyLoggedIn = 1801,
};

// The IPC block the client passes in CX:BX.
struct IpcBlockView {
  // Byte offsets into the block. The argument is a far pointer of four bytes, 10 to 13, so the
  // client id follows at 14.
  static constexpr uint16_t kOperation = 0, kSignature = 2, kStatus = 4, kValue = 8, kArgument = 10, kClient = 14;
};
// The descriptor of a send or receive.
struct DescriptorView {
  // Sends and receives share this layout. The address fills 16 bytes from offset 12, which is why
  // the wait word comes at 28.
  static constexpr uint16_t kReceived = 0, kStatus = 2, kSocket = 4, kLength = 8, kFlags = 10, kAddress = 12,
                            kWait = 28, kBuffer = 34;
};
// The argument of an open-socket call.
struct OpenSocketView {
  // The handle and local address fields are far pointers to where the results go; the other four
  // are words whose values operation 1 checks.
  static constexpr uint16_t kHandle = 0, kThree = 4, kOne = 6, kMinusOne = 8, kLocalAddress = 10, kZero = 14;
};

// One thing a receive can find on a socket: a datagram, or a bare status standing for a request
// that got lost. readyAt is a moment on the Resident's clock, not a delay.
struct Pending {
  uint32_t readyAt = 0;
  uint16_t status = 0;  // a status the next receive answers instead
  VinesDatagram datagram;
};

struct Resident {
  std::string directory, station;
  std::unique_ptr<VinesServers> servers;
  const StreetTalkDescription* names = nullptr;
  // Zero means that no client has registered.
  uint16_t clientId = 0;
  // Counts up with each open socket and is not turned back by a close or a reset, so an old handle
  // does not soon name a new socket.
  uint16_t nextSocket = 0x0201;
  std::map<uint16_t, std::deque<Pending>> sockets;
  uint32_t now = 0;  // the IPC service's clock, in wait units
  VinesControl control;
};

// The object is created on first use and not destroyed, so it can still be used while the process
// shuts down.
Resident& State() {
  static Resident* resident = new Resident();
  return *resident;
}

// The station's part of the network: its description, its entry, its state.
const VinesStation* ThisStation(Resident& r) {
  // Looked up afresh on each call, because the session's description and station can change. New
  // servers are made only when the directory or station differs, since replacing them forgets the
  // open sessions. Null means there is no description, no station setting, or a station the
  // description does not list.
  r.names = SessionStreetTalk();
  if (!r.names) return nullptr;
  std::optional<StationSetting> setting = SessionStationSetting();
  if (!setting) return nullptr;
  if (!r.servers || r.directory != setting->network || r.station != setting->station) {
    r.directory = setting->network;
    r.station = setting->station;
    r.servers = std::make_unique<VinesServers>(*r.names, r.directory, r.station);
  }
  return r.names->FindStation(setting->station);
}

// The sum is formed in size_t, so a large length cannot wrap round to a small address. A range
// ending exactly at the limit still fits.
bool InConventional(FarPtr p, size_t n) { return size_t(p.Linear()) + n <= kConventionalBytes; }

// Checks the whole range before writing, so a refused copy leaves the program's memory as it was.
bool CopyOut(FarPtr to, std::span<const uint8_t> bytes) {
  if (!InConventional(to, bytes.size())) return false;
  std::memcpy(MachineImage::Current().At(to), bytes.data(), bytes.size());
  return true;
}

bool CopyIn(FarPtr from, std::span<uint8_t> bytes) {
  if (!InConventional(from, bytes.size())) return false;
  std::memcpy(bytes.data(), MachineImage::Current().At(from), bytes.size());
  return true;
}

// Big-endian, unlike the program's own words: bytes 00 0C at offset 10 give 12. A datagram too
// short to hold the field gives FFFFh.
uint16_t ProcedureOf(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 ? uint16_t(bytes[10] << 8 | bytes[11]) : 0xFFFF;
}

uint32_t SerialOf(const VinesAddress& a) { return uint32_t(a[2]) << 24 | uint32_t(a[3]) << 16 | a[4] << 8 | a[5]; }

// Reads the state file for each request, so a login or logout made by another process shows in the
// next answer.
uint16_t LocalRequest(Resident& r, const VinesStation& station, uint16_t seg, uint16_t off) {
  MachineImage& im = MachineImage::Current();
  const uint16_t which = im.ReadWord(seg, off);
  VinesState state;
  if (!r.servers->ReadState(state)) return kInvalidRequest;
  if (which == 5) {
    const VinesLogin* login = state.FindStation(station.name);
    if (!login) return kNobodyLoggedIn;
    // At most 99 characters and the closing zero, so no more than 100 bytes go into the block
    // after its selecting word.
    std::string name = login->user.substr(0, 99);
    name.push_back('\0');
    return CopyOut({seg, uint16_t(off + 2)}, {reinterpret_cast<const uint8_t*>(name.data()), name.size()})
               ? kOk
               : kInvalidRequest;
  }
  const uint16_t second = im.ReadWord(seg, uint16_t(off + 2)), third = im.ReadWord(seg, uint16_t(off + 4));
  const FarPtr to = im.ReadFarPtr(seg, uint16_t(off + 6));
  if (which == 19 && second == 15 && third == 14) {
    std::array<uint8_t, 14> info = StationLocalInfo(*r.names, station, state);
    return CopyOut(to, info) ? kOk : kInvalidRequest;
  }
  if (which == 19 && second == 21 && third == 16) {
    // Two lookups: drive Z: names a file service, and that object names the server whose serial
    // goes into the address. If either is missing there is no such service.
    const StreetTalkObject* file = r.names->Find(station.driveZ);
    const StreetTalkObject* server = file ? r.names->Find(file->server) : nullptr;
    if (!server) return kNoSuchService;
    return CopyOut(to, ServiceAddress(server->serial, kFileServicePort)) ? kOk : kInvalidRequest;
  }
  r.control.violations.push_back("an unknown local request " + std::to_string(which));
  return kInvalidRequest;
}

// Hands a datagram to the servers and queues their answers on the socket.
void Deliver(Resident& r, std::deque<Pending>& socket, const VinesAddress& to, std::span<const uint8_t> bytes) {
  VinesControl& c = r.control;
  // Recorded before a status can lose the request, so Count includes requests that the servers did
  // not see.
  c.sent.push_back({to, {bytes.begin(), bytes.end()}});
  const uint16_t procedure = ProcedureOf(bytes);
  const bool broadcast = to[2] == 0xFF;
  uint16_t status = 0;
  // A broadcast has no procedure field. Its word at offset 10 is the high half of X, so a search
  // for 30000 would pass for procedure 0 and use up that procedure's status.
  if (!broadcast) {
    // The first entry for the procedure is used and removed; a second entry for it waits for the
    // next such request.
    auto once = std::find_if(c.statusOnce.begin(), c.statusOnce.end(),
                             [&](const auto& p) { return p.first == procedure; });
    if (once != c.statusOnce.end()) {
      status = once->second;
      c.statusOnce.erase(once);
    }
  }
  // The request is lost here: the servers do not see it, and only the status is queued for the
  // receive.
  if (status == 155 || status == 157 || status == 163 || status == 173) {
    socket.push_back({r.now, status, {}});
    return;
  }
  r.servers->SetSessionKey(c.sessionKey);
  std::vector<VinesDatagram> answers = r.servers->Deliver(to, bytes);
  for (std::string& v : r.servers->TakeViolations()) c.violations.push_back(std::move(v));
  for (VinesDatagram& d : answers) {
    const uint32_t serial = SerialOf(d.from);
    // The request has already been served, so its effects, such as an opened session, remain
    // although the answer is dropped.
    if (c.silentServers.count(serial)) continue;
    uint32_t delay = c.slowServers.count(serial) ? c.slowServers.at(serial) : 0;
    // Padding to 1600 bytes makes the answer too big for a 1500-byte buffer, so Receive reports it
    // as too large. Another status replaces the answer with an error reply: 1801 is 0709h and ends
    // in the bytes 07 09.
    if (status == kTooLarge) d.bytes.resize(std::max<size_t>(d.bytes.size(), 1600), 0);
    else if (status) d.bytes = {0, 1, 0, 0, uint8_t(status >> 8), uint8_t(status)};
    socket.push_back({r.now + delay, 0, std::move(d)});
  }
}

// Takes the earliest answer that is ready within the wait. The received length is cleared first,
// so a time-out or a queued status leaves 0 there.
uint16_t Receive(Resident& r, std::deque<Pending>& socket, uint16_t seg, uint16_t off) {
  MachineImage& im = MachineImage::Current();
  const uint16_t room = im.ReadWord(seg, uint16_t(off + DescriptorView::kLength));
  const uint16_t wait = im.ReadWord(seg, uint16_t(off + DescriptorView::kWait));
  const FarPtr buffer = im.ReadFarPtr(seg, uint16_t(off + DescriptorView::kBuffer));
  im.WriteWord(seg, uint16_t(off + DescriptorView::kReceived), 0);
  if (!socket.empty() && socket.front().status) {
    uint16_t status = socket.front().status;
    socket.pop_front();
    return status;
  }
  // Of answers ready at the same moment the one queued first is taken. One from a slow server is
  // passed over for a later one that is ready sooner.
  auto ready = std::min_element(socket.begin(), socket.end(),
                                [](const Pending& a, const Pending& b) { return a.readyAt < b.readyAt; });
  // An answer exactly at the end of the wait still counts. With the clock at 10 and a wait of 5,
  // one ready at 15 is taken; one ready at 16 gives a time-out, moves the clock to 15, and can be
  // had by the next receive.
  if (ready == socket.end() || ready->readyAt > r.now + wait) {
    r.now += wait;
    return kNoAnswerInTime;
  }
  // The maximum keeps the clock from running back when the answer has been ready for some time.
  r.now = std::max(r.now, ready->readyAt);
  const std::vector<uint8_t>& bytes = ready->datagram.bytes;
  if (bytes.size() > room) {
    // The message stays; the client learns the room it needs.
    im.WriteWord(seg, uint16_t(off + DescriptorView::kReceived), uint16_t(bytes.size()));
    return kTooLarge;
  }
  // If either copy fails the answer stays queued, as it is erased only after both.
  if (!CopyOut(buffer, bytes) || !CopyOut({seg, uint16_t(off + DescriptorView::kAddress)}, ready->datagram.from))
    return kInvalidRequest;
  im.WriteWord(seg, uint16_t(off + DescriptorView::kReceived), uint16_t(bytes.size()));
  // Comes last because bytes refers into this entry.
  socket.erase(ready);
  return kOk;
}

uint16_t IpcOperation(Resident& r, const VinesStation& station, uint16_t seg, uint16_t off) {
  MachineImage& im = MachineImage::Current();
  const uint16_t operation = im.ReadWord(seg, uint16_t(off + IpcBlockView::kOperation));
  if (im.ReadWord(seg, uint16_t(off + IpcBlockView::kSignature)) != kIpcSignature) {
    r.control.violations.push_back("an IPC block without its signature");
    return kInvalidRequest;
  }
  // Handled before the client check, as a new client has no id yet. Registering again returns the
  // same id.
  if (operation == 8) {
    if (!r.clientId) r.clientId = 0x0101;
    im.WriteWord(seg, uint16_t(off + IpcBlockView::kClient), r.clientId);
    return kOk;
  }
  if (!r.clientId || im.ReadWord(seg, uint16_t(off + IpcBlockView::kClient)) != r.clientId) {
    r.control.violations.push_back("an IPC call of an unregistered client");
    return kNotRegistered;
  }
  const uint16_t value = im.ReadWord(seg, uint16_t(off + IpcBlockView::kValue));
  const FarPtr arg = im.ReadFarPtr(seg, uint16_t(off + IpcBlockView::kArgument));
  const StreetTalkObject* home = r.names->Find(station.server);
  const uint32_t homeSerial = home ? home->serial : 0;
  switch (operation) {
    case 1: {  // open a socket
      if (im.ReadWord(arg.segment, uint16_t(arg.offset + OpenSocketView::kThree)) != 3 ||
          im.ReadWord(arg.segment, uint16_t(arg.offset + OpenSocketView::kOne)) != 1 ||
          im.ReadWord(arg.segment, uint16_t(arg.offset + OpenSocketView::kMinusOne)) != 0xFFFF ||
          im.ReadWord(arg.segment, uint16_t(arg.offset + OpenSocketView::kZero)) != 0) {
        r.control.violations.push_back("an open-socket argument that is not one");
        return kInvalidRequest;
      }
      const uint16_t handle = r.nextSocket++;
      // Creates the empty queue; without this entry a send, receive or close would not find the
      // handle.
      r.sockets[handle];
      const FarPtr handleAt = im.ReadFarPtr(arg.segment, uint16_t(arg.offset + OpenSocketView::kHandle));
      const FarPtr addressAt = im.ReadFarPtr(arg.segment, uint16_t(arg.offset + OpenSocketView::kLocalAddress));
      // Low byte first, as the program reads its words: handle 0201h is stored as 01 02.
      const uint8_t h[2] = {uint8_t(handle), uint8_t(handle >> 8)};
      if (!CopyOut(handleAt, h)) return kInvalidRequest;
      // A null pointer means the program does not want its address, which is no error.
      if (!addressAt.IsNull() && !CopyOut(addressAt, StationAddress(homeSerial, station.host, handle)))
        return kInvalidRequest;
      return kOk;
    }
    case 2:
    case 3: {  // send, receive
      const uint16_t socket = im.ReadWord(arg.segment, uint16_t(arg.offset + DescriptorView::kSocket));
      auto s = r.sockets.find(socket);
      if (s == r.sockets.end()) return kNoSuchSocket;
      if (operation == 3) {
        const uint16_t status = Receive(r, s->second, arg.segment, arg.offset);
        im.WriteWord(arg.segment, uint16_t(arg.offset + DescriptorView::kStatus), status);
        return status;
      }
      VinesAddress to{};
      CopyIn({arg.segment, uint16_t(arg.offset + DescriptorView::kAddress)}, to);
      const uint16_t length = im.ReadWord(arg.segment, uint16_t(arg.offset + DescriptorView::kLength));
      const uint16_t flags = im.ReadWord(arg.segment, uint16_t(arg.offset + DescriptorView::kFlags));
      // A send to one server carries flags 2, a broadcast 0. A mismatch is only recorded; the send
      // goes on.
      if (flags != (to[2] != 0xFF ? 2 : 0)) r.control.violations.push_back("a send with the wrong flags");
      if (im.ReadWord(arg.segment, uint16_t(arg.offset + DescriptorView::kReceived)) != 0)
        r.control.violations.push_back("a send whose received length is not 0");
      std::vector<uint8_t> bytes(length);
      if (!CopyIn(im.ReadFarPtr(arg.segment, uint16_t(arg.offset + DescriptorView::kBuffer)), bytes))
        return kInvalidRequest;
      // The servers run inside this call, so their answers are already queued when the send
      // returns.
      Deliver(r, s->second, to, bytes);
      im.WriteWord(arg.segment, uint16_t(arg.offset + DescriptorView::kStatus), kOk);
      return kOk;
    }
    case 4:  // close a socket
      // Answers still waiting on the socket are dropped with it.
      return r.sockets.erase(value) ? kOk : kNoSuchSocket;
    case 12: {  // query
      const uint8_t w[2] = {uint8_t(r.control.queryWord), uint8_t(r.control.queryWord >> 8)};
      return CopyOut(arg, w) ? kOk : kInvalidRequest;
    }
    case 20: {  // the station's address: its length, then the 6 bytes
      // The length is low byte first, the address high byte first: serial 0027A3C1h and host 1
      // give 06 00 00 27 A3 C1 00 01.
      const uint8_t a[8] = {6,
                            0,
                            uint8_t(homeSerial >> 24),
                            uint8_t(homeSerial >> 16),
                            uint8_t(homeSerial >> 8),
                            uint8_t(homeSerial),
                            uint8_t(station.host >> 8),
                            uint8_t(station.host)};
      return CopyOut(arg, a) ? kOk : kInvalidRequest;
    }
    default:
      r.control.violations.push_back("an unknown IPC operation " + std::to_string(operation));
      return kInvalidRequest;
  }
}

void VinesInterrupt(Regs& regs) {
  Resident& r = State();
  const VinesStation* station = ThisStation(r);
  if (!station) {
    regs.ax = kInvalidRequest;
    return;
  }
  if (regs.ax == 0x0004) {
    regs.ax = LocalRequest(r, *station, regs.es, regs.dx);
  } else if (regs.ax == 0x000F) {
    if (regs.dx != regs.ds || regs.es != regs.ds) r.control.violations.push_back("an IPC call without DS in DX and ES");
    uint16_t status = IpcOperation(r, *station, regs.cx, regs.bx);
    MachineImage::Current().WriteWord(regs.cx, uint16_t(regs.bx + IpcBlockView::kStatus), status);
    // AX reports an error only while no client has registered at all. Other failures, a wrong
    // client id among them, give AX 0, so the program has to look at the block's status.
    regs.ax = status == kNotRegistered && !r.clientId ? kNotRegistered : 0;
  } else {
    r.control.violations.push_back("an unknown VINES function " + std::to_string(regs.ax));
    regs.ax = kInvalidRequest;
  }
}

uint8_t StationInterrupt() {
  const uint8_t machine = bios::Machine().vinesInterrupt;
  return machine ? machine : kDefaultInterrupt;
}

}  // namespace

int VinesControl::Count(uint16_t procedure) const {
  return int(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return ProcedureOf(s.bytes) == procedure; }));
}

VinesControl& ResidentVinesControl() { return State().control; }

// The clock and the next handle run on. That does no harm to later receives, because the queues
// holding the old times are gone. The next call makes new servers, which have no sessions.
void ResetResidentVines() {
  Resident& r = State();
  r.control = {};
  r.sockets.clear();
  r.clientId = 0;
  r.servers.reset();
}

void StartResidentVines() {
  Resident& r = State();
  if (!ThisStation(r)) return;
  const uint8_t number = StationInterrupt();
  MachineImage& image = MachineImage::Current();
  // The machine's own resident software already has its entry; otherwise it
  // is laid out now, unless a program hooked the vector.
  const FarPtr vector = image.ReadFarPtr(0, uint16_t(number * 4));
  // The mark lies in the four bytes before the entry, so an offset below 4 has no room for it and
  // is not looked at.
  const uint8_t* before = vector.offset >= 4 ? image.At(vector.segment, uint16_t(vector.offset - 4)) : nullptr;
  if (!before || std::memcmp(before, "BANV", 4) != 0) {
    // An empty vector or the platform's own default may be replaced. An address set by a program
    // is left in place, though the handler is registered in either case.
    if (vector.IsNull() || (vector.segment == PlatformVector(number).segment &&
                            vector.offset == PlatformVector(number).offset))
      bios::LayOutVinesEntry(image, number);
  }
  RegisterInterruptHandler(number, VinesInterrupt);
  // Only while the session's station is a VINES station (a test may switch it).
  RegisterMultiplexFunction(0xD7, [number](Regs& regs) {
    // Otherwise the registers stay as they were, and the caller learns of no interrupt.
    if (regs.ax == 0xD701 && ThisStation(State())) regs.set_bl(number);
  });
}

}  // namespace zdos::net
