#include "platform/files/tests/files_fixture.h"

namespace files_test {

const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.clock = "2026-03-04T05:06:07";
    settings.shares = {"SRV\\VOL"};
    settings.directories = {"outside"};
    settings.name = "files-test";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}

namespace {
// Made before main(), so the image's first use sees these settings.
const zdos_test::DosTree& kMadeBeforeMain = Tree();
}  // namespace

}  // namespace files_test
