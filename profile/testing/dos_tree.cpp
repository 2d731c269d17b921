#include "profile/testing/dos_tree.h"

namespace profile_test {

const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.clock = "2001-01-05T09:30:00";
    settings.unset = {"Z_CONFIG"};
    settings.name = "profile-test";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}

namespace {
// Made before main(), so the image's first use sees these settings.
const zdos_test::DosTree& kMadeBeforeMain = Tree();
}  // namespace

}  // namespace profile_test
