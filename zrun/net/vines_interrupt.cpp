// The VINES client's calls into the resident VINES software (see vines_interrupt.h).
#include "zrun/net/vines_interrupt.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "zrun/net/vines_codepage.h"

namespace zrun::vines {
namespace {

constexpr uint16_t kIpcSignature = 0xFEFE;
// With the group in AH and the function in AL, local requests go out as AX 0004h and IPC calls as
// AX 000Fh.
constexpr uint16_t kLocalGroup = 0, kLocalFunction = 4, kIpcFunction = 0x0F;

// Process-wide state of the client.
struct ClientState {
  // 0 means not found yet, so FindVinesInterrupt asks again.
  uint8_t interrupt = 0;
  // 0 means not registered; IpcDispatch registers before the first operation and keeps the id it
  // gets.
  uint16_t clientId = 0;
  // Wider than a socket number, so that -1 can mean closed while 0 to 65535 all stay usable as
  // handles.
  int32_t sharedSocket = -1;
  // The receive wait of a service search. FindVinesService replaces it with 5 or 50 once a query
  // reports a nonzero word, and the new value stays for later searches.
  uint16_t discoveryWait = 15;
};
ClientState& Client() {
  static ClientState state;
  return state;
}

zdos::MachineImage& Image() { return zdos::MachineImage::Current(); }

// A record in DOS memory read and written by named fields.
class BlockView {
 public:
  // Holds only an address: the memory belongs to a block that must outlive the view, and callers
  // must size that block for the fields and spans they use.
  explicit BlockView(zdos::FarPtr at) : at_(at) {}
  uint16_t Word(uint16_t field) const { return Image().ReadWord(at_.segment, uint16_t(at_.offset + field)); }
  void SetWord(uint16_t field, uint16_t v) { Image().WriteWord(at_.segment, uint16_t(at_.offset + field), v); }
  void SetFar(uint16_t field, zdos::FarPtr p) { Image().WriteFarPtr(at_.segment, uint16_t(at_.offset + field), p); }
  void Put(uint16_t field, std::span<const uint8_t> bytes) {
    std::memcpy(Image().At(at_.segment, uint16_t(at_.offset + field)), bytes.data(), bytes.size());
  }
  void Get(uint16_t field, std::span<uint8_t> bytes) const {
    std::memcpy(bytes.data(), Image().At(at_.segment, uint16_t(at_.offset + field)), bytes.size());
  }
  void Clear(uint16_t bytes) { std::memset(Image().At(at_), 0, bytes); }
  zdos::FarPtr At(uint16_t field) const { return {at_.segment, uint16_t(at_.offset + field)}; }

 private:
  zdos::FarPtr at_;
};

// The IPC block: {operation, FEFEh, status, -, value, far argument, client id}.
struct IpcBlock : BlockView {
  using BlockView::BlockView;
  static constexpr uint16_t kBytes = 16;
  // The far pointer at 10 fills the words at 10 and 12, the same two that registration uses for
  // plain values.
  static constexpr uint16_t kOperation = 0, kSignature = 2, kStatus = 4, kValue = 8, kArgument = 10, kClient = 14;
};
// The descriptor of a send or receive (at +2 the service writes the status
// it also returns in the IPC block).
struct IpcDescriptor : BlockView {
  using BlockView::BlockView;
  static constexpr uint16_t kBytes = 38;
  static constexpr uint16_t kReceived = 0, kSocket = 4, kLength = 8, kFlags = 10, kAddress = 12, kWait = 28,
                            kBuffer = 34;
};
// The argument of an open-socket call.
struct OpenSocketArgument : BlockView {
  using BlockView::BlockView;
  static constexpr uint16_t kBytes = 16;
  static constexpr uint16_t kHandle = 0, kThree = 4, kOne = 6, kMinusOne = 8, kLocalAddress = 10, kZero = 14;
};

// One block of DOS memory laid out for a call: the records at fixed places,
// then a data area.
struct CallMemory {
  // The places do not overlap: a 38-byte descriptor at 16 ends at 54, before the local address at
  // 64, and the answer word at 80 ends before the data at 96.
  static constexpr uint16_t kRecord = 16, kLocal = 64, kWord = 80, kData = 96;
  explicit CallMemory(size_t data) : block(kData + data) {}
  zdos::FarPtr At(uint16_t offset) const { return {block.Segment(), offset}; }
  dos::MemoryBlock block;
};

// The service writes the new handle and the local address through the two far pointers in the
// argument, so both are read back only after a zero status. On failure, handle and local are left
// unchanged.
uint16_t OpenSocket(Address* local, uint16_t& handle) {
  CallMemory m(0);
  if (!m.block.Valid()) return kOutOfMemory;
  OpenSocketArgument arg(m.At(CallMemory::kRecord));
  arg.Clear(OpenSocketArgument::kBytes);
  arg.SetFar(OpenSocketArgument::kHandle, m.At(CallMemory::kWord));
  arg.SetWord(OpenSocketArgument::kThree, 3);
  arg.SetWord(OpenSocketArgument::kOne, 1);
  arg.SetWord(OpenSocketArgument::kMinusOne, 0xFFFF);
  arg.SetFar(OpenSocketArgument::kLocalAddress, m.At(CallMemory::kLocal));
  arg.SetWord(OpenSocketArgument::kZero, 0);
  if (uint16_t rc = IpcDispatch(IpcOperation::kOpenSocket, m.At(CallMemory::kRecord), 0)) return rc;
  handle = Image().ReadWord(m.block.Segment(), CallMemory::kWord);
  if (local) BlockView(m.At(CallMemory::kLocal)).Get(0, *local);
  return 0;
}

void CloseSocket(uint16_t handle) { IpcDispatch(IpcOperation::kCloseSocket, {}, handle); }

// Opens the socket on first use. A failed open stores nothing, so the next call tries again.
uint16_t SharedSocket(uint16_t& handle) {
  ClientState& c = Client();
  if (c.sharedSocket < 0) {
    uint16_t h = 0;
    if (uint16_t rc = OpenSocket(nullptr, h)) return rc;
    c.sharedSocket = h;
  }
  handle = uint16_t(c.sharedSocket);
  return 0;
}

uint16_t SendFrom(uint16_t socket, const Address& to, std::span<const uint8_t> message) {
  CallMemory m(message.size());
  if (!m.block.Valid()) return kOutOfMemory;
  IpcDescriptor d(m.At(CallMemory::kRecord));
  d.Clear(IpcDescriptor::kBytes);
  d.SetWord(IpcDescriptor::kSocket, socket);
  d.SetWord(IpcDescriptor::kLength, uint16_t(message.size()));
  // Byte 2 of the destination decides the flags: FFh sends with 0, any other value with 2.
  d.SetWord(IpcDescriptor::kFlags, to[2] != 0xFF ? 2 : 0);
  d.Put(IpcDescriptor::kAddress, to);
  d.SetFar(IpcDescriptor::kBuffer, m.At(CallMemory::kData));
  BlockView(m.At(CallMemory::kData)).Put(0, message);
  return IpcDispatch(IpcOperation::kSend, m.At(CallMemory::kRecord), 0);
}

// The buffer, received and from are filled only on success; needed is set only for
// kMessageTooLarge, so that the caller can retry with a buffer of that size.
uint16_t ReceiveOn(uint16_t socket, std::span<uint8_t> buffer, uint16_t wait, size_t& received, Address& from,
                   size_t& needed) {
  CallMemory m(buffer.size());
  if (!m.block.Valid()) return kOutOfMemory;
  IpcDescriptor d(m.At(CallMemory::kRecord));
  d.Clear(IpcDescriptor::kBytes);
  d.SetWord(IpcDescriptor::kSocket, socket);
  d.SetWord(IpcDescriptor::kLength, uint16_t(buffer.size()));
  d.SetWord(IpcDescriptor::kWait, wait);
  d.SetFar(IpcDescriptor::kBuffer, m.At(CallMemory::kData));
  uint16_t rc = IpcDispatch(IpcOperation::kReceive, m.At(CallMemory::kRecord), 0);
  // Read before the status is judged, because for a message that is too large this word gives the
  // size needed.
  const size_t length = d.Word(IpcDescriptor::kReceived);
  if (rc == kMessageTooLarge) needed = length;
  if (rc) return rc;
  // Never more than the room given, whatever the service reports.
  received = std::min(length, buffer.size());
  BlockView(m.At(CallMemory::kData)).Get(0, buffer.first(received));
  d.Get(IpcDescriptor::kAddress, from);
  return 0;
}

// A local request block: first word 19, two words, then a far pointer to the answer.
uint16_t LocalInformation(uint16_t second, uint16_t third, std::span<uint8_t> out) {
  // Request and answer share one block. The far pointer at 6 tells the service where to put the
  // answer, which is copied out only after a zero result.
  CallMemory m(out.size());
  if (!m.block.Valid()) return kOutOfMemory;
  BlockView b(m.At(CallMemory::kRecord));
  b.Clear(16);
  b.SetWord(0, 19);
  b.SetWord(2, second);
  b.SetWord(4, third);
  b.SetFar(6, m.At(CallMemory::kData));
  if (uint16_t rc = VinesRequest(kLocalGroup, kLocalFunction, m.At(CallMemory::kRecord))) return rc;
  BlockView(m.At(CallMemory::kData)).Get(0, out);
  return 0;
}

}  // namespace

uint8_t FindVinesInterrupt() {
  ClientState& c = Client();
  if (c.interrupt) return c.interrupt;
  zdos::Regs regs;
  regs.ax = 0xD701;
  // A multiplex call that nobody answers leaves BX as it was, so the 0 set here falls outside the
  // accepted range and reads as absent.
  regs.bx = 0;
  zdos::Int86(0x2F, regs);
  const uint8_t number = regs.bl();
  // Only 60h to 66h can be the VINES interrupt; anything else counts as absent.
  if (number >= 0x60 && number <= 0x66) c.interrupt = number;
  return c.interrupt;
}

uint16_t VinesRequest(uint8_t group, uint8_t function, zdos::FarPtr block) {
  const uint8_t number = FindVinesInterrupt();
  if (!number) return kVinesAbsent;
  zdos::Regs regs;
  regs.ax = uint16_t(group << 8 | function);
  regs.ds = block.segment;
  if (function == kIpcFunction) {
    regs.cx = block.segment;
    regs.bx = block.offset;
    regs.dx = regs.es = block.segment;
  } else {
    regs.es = block.segment;
    regs.dx = block.offset;
  }
  zdos::Int86(number, regs);
  return regs.ax;
}

uint16_t GetVinesUserName(std::string& name) {
  constexpr uint16_t kBlockBytes = 102;
  dos::MemoryBlock block(kBlockBytes);
  if (!block.Valid()) return kOutOfMemory;
  BlockView request({block.Segment(), 0});
  request.Clear(kBlockBytes);
  request.SetWord(0, 5);
  if (uint16_t rc = VinesRequest(kLocalGroup, kLocalFunction, {block.Segment(), 0})) return rc;
  char text[kBlockBytes - 2];
  request.Get(2, {reinterpret_cast<uint8_t*>(text), sizeof text});
  // The answer lies behind the request's first word. Only its 100 bytes are searched for a
  // terminator, so a name that fills them all is still taken whole.
  name.assign(text, strnlen(text, sizeof text));
  ConvertIncoming(name);
  return 0;
}

uint16_t GetVinesLocalInfo(std::array<uint8_t, kLocalInfoSize>& info) { return LocalInformation(15, 14, info); }

uint16_t GetDriveZServiceAddress(Address& address) {
  // Only a drive Z: that the file system knows has a service behind it.
  uint8_t attributes = 0;
  if (int e = dos::GetAttributes("Z:.", attributes); e != dos::kOk) return uint16_t(e);
  return LocalInformation(21, 16, address);
}

uint16_t GetVinesStationAddress(std::span<uint8_t> buffer, size_t& room) {
  CallMemory m(8);
  if (!m.block.Valid()) return kOutOfMemory;
  BlockView answer(m.At(CallMemory::kData));
  answer.Clear(8);
  if (uint16_t rc = IpcDispatch(IpcOperation::kStationAddress, m.At(CallMemory::kData), 0)) return rc;
  // The answer is a length word and up to 6 address bytes, hence the 8-byte area; a larger
  // reported length is held to 6.
  const size_t length = std::min<size_t>(answer.Word(0), 6);
  const size_t fits = std::min({length, room, buffer.size()});
  answer.Get(2, buffer.first(fits));
  const bool cut = length > room;
  // Replaced only after the comparison above, since room is both the caller's capacity and the
  // result. A room of 4 with a 6-byte address delivers 4 bytes, becomes 6 and returns kValueCut.
  room = length;
  return cut ? kValueCut : 0;
}

// The result merges two levels: a nonzero AX becomes kVinesAbsent or kIpcUnreachable, while with
// AX 0 the status word in the block is returned. The block lives only for this call; whatever
// argument points to belongs to the caller.
uint16_t IpcDispatch(IpcOperation operation, zdos::FarPtr argument, uint16_t value) {
  ClientState& c = Client();
  dos::MemoryBlock memory(IpcBlock::kBytes);
  if (!memory.Valid()) return kOutOfMemory;
  IpcBlock block({memory.Segment(), 0});
  // Registration has to come first, because the operation below carries the client id in its
  // block.
  if (!c.clientId) {
    block.Clear(IpcBlock::kBytes);
    block.SetWord(IpcBlock::kOperation, uint16_t(IpcOperation::kRegister));
    block.SetWord(IpcBlock::kSignature, kIpcSignature);
    block.SetWord(10, 1);
    block.SetWord(12, 0);
    const uint16_t ax = VinesRequest(0, kIpcFunction, {memory.Segment(), 0});
    // An AX equal to kVinesAbsent can come from the interrupt itself as well as from VinesRequest
    // finding none, so the interrupt is looked up again to tell them apart.
    if (ax == kVinesAbsent && !FindVinesInterrupt()) return kVinesAbsent;
    if (ax) return kIpcUnreachable;
    c.clientId = block.Word(IpcBlock::kClient);
  }
  // Removes what registration left behind, such as its status and client id, before the block is
  // reused.
  block.Clear(IpcBlock::kBytes);
  block.SetWord(IpcBlock::kOperation, uint16_t(operation));
  block.SetWord(IpcBlock::kSignature, kIpcSignature);
  block.SetWord(IpcBlock::kValue, value);
  block.SetFar(IpcBlock::kArgument, argument);
  block.SetWord(IpcBlock::kClient, c.clientId);
  const uint16_t ax = VinesRequest(0, kIpcFunction, {memory.Segment(), 0});
  if (ax) return ax == kVinesAbsent ? kVinesAbsent : kIpcUnreachable;
  return block.Word(IpcBlock::kStatus);
}

uint16_t FindVinesService(uint16_t serviceClass, Address& found, uint8_t waitFlag, uint8_t kind, uint32_t x,
                          uint32_t y, std::span<const std::string> texts) {
  ClientState& c = Client();
  {
    // A failed query or a zero answer leaves the wait as it was. The scope frees this block before
    // the search allocates its own.
    CallMemory m(2);
    if (!m.block.Valid()) return kOutOfMemory;
    Image().WriteWord(m.block.Segment(), CallMemory::kData, 0);
    if (IpcDispatch(IpcOperation::kQuery, m.At(CallMemory::kData), 0) == 0 &&
        Image().ReadWord(m.block.Segment(), CallMemory::kData) != 0)
      c.discoveryWait = waitFlag ? 50 : 5;
  }
  // The search has a socket of its own, so its replies do not mix with the shared socket's
  // traffic. Once it is open, each path below reaches CloseSocket.
  uint16_t socket = 0;
  if (uint16_t rc = OpenSocket(nullptr, socket)) return rc;
  const Address destination = DiscoveryDestination(serviceClass, waitFlag, kind);
  uint16_t rc = kNoAnswer;
  // Only kNoAnswer leads to another broadcast. A send error or any other receive error ends the
  // search with that code, and 0 ends it with found set.
  for (int attempt = 0; attempt < 3 && rc == kNoAnswer; ++attempt) {
    if ((rc = SendFrom(socket, destination, EncodeDiscovery(x, y, texts)))) break;
    for (;;) {
      std::array<uint8_t, 26> reply{};
      size_t received = 0, needed = 0;
      Address from{};
      rc = ReceiveOn(socket, reply, c.discoveryWait, received, from, needed);
      if (rc == kMessageTooLarge) {
        // Larger than any answer to the search: taken off the socket and ignored.
        if (needed <= reply.size() || needed > kMaxReceiveSize) break;
        Bytes other(needed);
        rc = ReceiveOn(socket, other, c.discoveryWait, received, from, needed);
        if (rc) break;
        continue;
      }
      if (rc) break;
      // Any other message is passed over, and the loop listens again without a new broadcast.
      if (IsDiscoveryReply(std::span<const uint8_t>(reply.data(), received))) {
        // The sender's address is the answer; the reply's bytes serve only to recognise it.
        found = from;
        break;
      }
    }
  }
  CloseSocket(socket);
  return rc;
}

// Opening a socket is how the client learns its address: the service delivers it along with the
// handle, and the socket is then closed at once.
uint16_t InterruptVinesIpc::OwnAddress(Address& address) {
  uint16_t handle = 0;
  if (uint16_t rc = OpenSocket(&address, handle)) return rc;
  CloseSocket(handle);
  return 0;
}

// Uses the same socket as Receive, so answers sent back to that socket arrive where Receive
// listens.
uint16_t InterruptVinesIpc::Send(const Address& to, std::span<const uint8_t> message) {
  uint16_t socket = 0;
  if (uint16_t rc = SharedSocket(socket)) return rc;
  return SendFrom(socket, to, message);
}

uint16_t InterruptVinesIpc::Receive(std::span<uint8_t> buffer, uint16_t wait, size_t& received, Address& from,
                                    size_t& needed) {
  uint16_t socket = 0;
  if (uint16_t rc = SharedSocket(socket)) return rc;
  return ReceiveOn(socket, buffer, wait, received, from, needed);
}

void InterruptVinesIpc::CloseSharedSocket() {
  ClientState& c = Client();
  // With nothing open no call is made. Otherwise the number is forgotten below, so the next Send
  // or Receive opens a new socket.
  if (c.sharedSocket < 0) return;
  CloseSocket(uint16_t(c.sharedSocket));
  c.sharedSocket = -1;
}

uint32_t InterruptVinesIpc::TicksOfDay() {
  dos::Time t;
  dos::GetTime(t);
  // 1193180 / 65536 ticks a second.
  const uint64_t hundredths = ((uint64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
  // Dividing by 65536 * 100 takes hundredths to ticks: one hour is 360000 hundredths and gives
  // 65543. The product needs 64 bits, as even that hour's is about 4.3e11.
  return uint32_t(hundredths * 1193180 / 6553600) % kTicksPerDay;
}

StreetTalkClient& ProcessStreetTalk() {
  // Built before the client, whose constructor receives it. The client is allocated and never
  // deleted, so its destructor does not run at process exit.
  static InterruptVinesIpc ipc;
  static StreetTalkClient* client = new StreetTalkClient(ipc);
  return *client;
}

void ResetVinesClient() {
  // Cleared before the StreetTalk client resets, so a CloseSharedSocket reached from Reset would
  // find no socket and issue no call.
  Client() = ClientState{};
  ProcessStreetTalk().Reset();
}

}  // namespace zrun::vines
