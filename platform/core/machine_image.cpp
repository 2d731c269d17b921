// Attaching the session's machine image: an inherited memory file, an image
// file, or a new private image for a program started without a session.
#include "platform/machine_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/host_file.h"
#include "platform/core/image_setup.h"
#include "platform/core/session.h"
#include "platform/core/host_page.h"

namespace zdos {

namespace {

// What the process layer installed (platform/core/image_setup.h).
constinit ImageSetup g_setup;

void LayOut(MachineImage& image) {
  if (g_setup.layOut != nullptr) g_setup.layOut(image);
}

}  // namespace

void InstallImageSetup(const ImageSetup& setup) { g_setup = setup; }

class ImageAttachment {
 public:
  // Constant-initialised and trivially destructible: usable from the first
  // static constructor to the last exit handler, and reached without a guard
  // on every access to the image.
  static MachineImage& Instance() { return image_; }
  static bool IsAttached() { return Instance().base_ != nullptr; }
  static void Set(uint8_t* base) {
    Instance().base_ = base;
    if (g_setup.attached != nullptr) g_setup.attached();
  }

 private:
  static MachineImage image_;
};

constinit MachineImage ImageAttachment::image_;

namespace {

int g_imageFd = -1;       // descriptor children inherit
std::string g_imageFile;  // or the file they open

[[noreturn]] void FailToAttach(const std::string& reference, const std::string& why) {
  std::fprintf(stderr, "zdos: cannot attach the session image (ZDOS_IMAGE=%s): %s\n", reference.c_str(), why.c_str());
  std::fflush(stderr);
  std::_Exit(kExitNoImage);
}

uint8_t* MapDescriptor(int fd, std::string& error) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (st.st_size < off_t(kImageBytes)) {
    error = "not a session image (" + std::to_string(st.st_size) + " bytes, not " + std::to_string(kImageBytes) + ")";
    return nullptr;
  }
  void* p = mmap(nullptr, kImageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    error = std::strerror(errno);
    return nullptr;
  }
  return static_cast<uint8_t*>(p);
}

bool LaidOut(uint8_t* base) {
  auto* state = reinterpret_cast<DosState*>(base + kHostPageOffset);  // DosArea is first
  return state->magic == HostPage::kMagic;
}

// Attaches what ZDOS_IMAGE names; false when it is not set.
bool AttachFromEnvironment() {
  const char* ref = std::getenv("ZDOS_IMAGE");
  if (ref == nullptr || *ref == '\0') return false;
  std::string reference = ref;
  std::string error;
  int fd = -1;
  if (reference.rfind("fd:", 0) == 0) {
    char* end = nullptr;
    long n = std::strtol(reference.c_str() + 3, &end, 10);
    if (end == reference.c_str() + 3 || *end != '\0' || n < 0 || n > 65535)
      FailToAttach(reference, "not a descriptor number");
    fd = int(n);
    if (fcntl(fd, F_GETFD) < 0) FailToAttach(reference, "the descriptor is not open");
    // Children get it again from exec, explicitly; nothing else inherits it.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    g_imageFd = fd;
  } else {
    fd = open(reference.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) FailToAttach(reference, std::strerror(errno));
    g_imageFile = reference;
  }
  uint8_t* base = MapDescriptor(fd, error);
  if (base == nullptr) FailToAttach(reference, error);
  if (!LaidOut(base)) FailToAttach(reference, "not a session image");
  if (!g_imageFile.empty()) close(fd);
  ImageAttachment::Set(base);
  return true;
}

bool CreateMemoryImage(std::string& error) {
  int fd = memfd_create("zdos-image", MFD_CLOEXEC);
  if (fd < 0) {
    error = std::string("memfd_create: ") + std::strerror(errno);
    return false;
  }
  if (ftruncate(fd, kImageBytes) != 0) {
    error = std::string("ftruncate: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  uint8_t* base = MapDescriptor(fd, error);
  if (base == nullptr) {
    close(fd);
    return false;
  }
  g_imageFd = fd;
  g_imageFile.clear();
  ImageAttachment::Set(base);
  return true;
}

bool CreateFileImage(const std::string& path, std::string& error) {
  error.clear();
  auto layOut = [&](int fd) {
    if (ftruncate(fd, kImageBytes) != 0) return errno;
    uint8_t* base = MapDescriptor(fd, error);
    if (base == nullptr) return EIO;
    ImageAttachment::Set(base);
    LayOut(MachineImage::Current());
    return msync(base, kImageBytes, MS_SYNC) != 0 ? errno : 0;
  };
  int fd = -1;
  if (int failed = ReplaceHostFile(path, layOut, {.mode = 0600, .flush = false}, &fd); failed != 0) {
    if (error.empty()) error = path + ": " + std::strerror(failed);
    return false;
  }
  // Children inherit the descriptor; the file stays for inspection.
  g_imageFd = fd;
  g_imageFile = path;
  return true;
}

}  // namespace

namespace {

// The first use in a process. Kept out of line so that every later call, one
// for nearly each byte the platform reads in the image, is a load and a test.
[[gnu::noinline]] MachineImage& AttachOnFirstUse() {
  MachineImage& image = ImageAttachment::Instance();
  if (AttachFromEnvironment()) return image;
  // A program started without a session: a private image of its own.
  std::string error;
  if (!CreateMemoryImage(error)) FailToAttach("(private)", error);
  LayOut(image);
  if (g_setup.startInterpreter != nullptr) g_setup.startInterpreter();
  return image;
}

}  // namespace

MachineImage& MachineImage::Current() {
  MachineImage& image = ImageAttachment::Instance();
  if (image.base_ != nullptr) [[likely]]
    return image;
  return AttachOnFirstUse();
}

uint8_t* MachineImage::Linear(uint32_t address) {
  // Real-mode addresses reach at most FFFF:FFFF (just below the host page);
  // nearly every call is for one of them, so the division is seldom needed.
  if (address < kHostPageOffset) [[likely]]
    return base_ + address;
  return base_ + (address % kHostPageOffset);
}

uint16_t MachineImage::ReadWord(uint16_t seg, uint16_t off) {
  uint32_t a = (uint32_t(seg) << 4) + off;
  return uint16_t(*Linear(a) | (*Linear(a + 1) << 8));
}

void MachineImage::WriteWord(uint16_t seg, uint16_t off, uint16_t v) {
  uint32_t a = (uint32_t(seg) << 4) + off;
  *Linear(a) = uint8_t(v);
  *Linear(a + 1) = uint8_t(v >> 8);
}

FarPtr MachineImage::ReadFarPtr(uint16_t seg, uint16_t off) {
  return FarPtr{ReadWord(seg, uint16_t(off + 2)), ReadWord(seg, off)};
}

void MachineImage::WriteFarPtr(uint16_t seg, uint16_t off, FarPtr p) {
  WriteWord(seg, off, p.offset);
  WriteWord(seg, uint16_t(off + 2), p.segment);
}

std::span<uint8_t> MachineImage::Conventional() { return {base_, kConventionalBytes}; }

HostPage& MachineImage::Host() { return *reinterpret_cast<HostPage*>(base_ + kHostPageOffset); }

// ---- Session image management (platform/core/session.h) ----------------------

bool CreateSessionImage(const std::string& imageFile, std::string& error) {
  if (ImageAttachment::IsAttached()) {
    error = "this process already has a session image";
    return false;
  }
  if (imageFile.empty()) {
    if (!CreateMemoryImage(error)) return false;
    LayOut(MachineImage::Current());
  } else if (!CreateFileImage(imageFile, error)) {
    return false;
  }
  setenv("ZDOS_IMAGE", ImageReference().c_str(), 1);
  return true;
}

bool AttachImageFile(const std::string& imageFile, std::string& error) {
  if (ImageAttachment::IsAttached()) {
    error = "this process already has a session image";
    return false;
  }
  int fd = open(imageFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = imageFile + ": " + std::strerror(errno);
    return false;
  }
  uint8_t* base = MapDescriptor(fd, error);
  close(fd);
  if (base == nullptr) {
    error = imageFile + ": " + error;
    return false;
  }
  if (!LaidOut(base)) {
    munmap(base, kImageBytes);
    error = imageFile + ": not a session image";
    return false;
  }
  g_imageFile = imageFile;
  ImageAttachment::Set(base);
  return true;
}

int ImageDescriptor() { return g_imageFd; }

std::string ImageReference() {
  if (g_imageFd >= 0) return "fd:" + std::to_string(g_imageFd);
  return g_imageFile;
}

DosState& Dos() { return HostPage::As<DosState>(MachineImage::Current().Host().DosArea()); }

}  // namespace zdos

namespace zdos {

std::span<uint8_t, HostPage::kDosAreaBytes> HostPage::DosArea() {
  return std::span<uint8_t, kDosAreaBytes>(bytes_, kDosAreaBytes);
}
std::span<uint8_t, HostPage::kBiosAreaBytes> HostPage::BiosArea() {
  return std::span<uint8_t, kBiosAreaBytes>(bytes_ + kDosAreaBytes, kBiosAreaBytes);
}
std::span<uint8_t, HostPage::kNetworkAreaBytes> HostPage::NetworkArea() {
  return std::span<uint8_t, kNetworkAreaBytes>(bytes_ + kDosAreaBytes + kBiosAreaBytes, kNetworkAreaBytes);
}
std::span<uint8_t, HostPage::kFilesAreaBytes> HostPage::FilesArea() {
  return std::span<uint8_t, kFilesAreaBytes>(bytes_ + kDosAreaBytes + kBiosAreaBytes + kNetworkAreaBytes,
                                             kFilesAreaBytes);
}

}  // namespace zdos
