// Installs the process layer's part of attaching an image
// (platform/core/image_setup.h). This object is linked into every program on
// its own, not taken from the library only when referenced (see
// platform/CMakeLists.txt), and installs before every ordinary static
// constructor, so the first use of the image, wherever it comes from, finds
// the setup in place.
#include "platform/core/image_setup.h"
#include "platform/process/session.h"

namespace zdos {

namespace {

[[gnu::constructor(101)]] void InstallProcessImageSetup() {
  InstallImageSetup(ImageSetup{&RegisterCoreDosFunctions, &LayOutNewImage, &EnsureCommandInterpreter});
}

}  // namespace

}  // namespace zdos
