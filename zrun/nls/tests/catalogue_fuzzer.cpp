// Feeds arbitrary bytes to the catalogue reader in both load modes and every
// translation it finds to the placeholder formatter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zrun/nls/catalogue_reader.h"
#include "zrun/nls/nls_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  const zrun::NlsArg args[] = {"name", 42, 70000L, 'c', 1.5};
  for (int mode : {zrun::kNlsIndexMode, zrun::kNlsLoadAllMode}) {
    zrun::MemoryCatalogueSource source(bytes);
    zrun::CatalogueReader reader;
    if (reader.Load(source, 3, mode)) continue;
    for (uint32_t key : {0u, 593u, 1000u}) {
      if (auto text = reader.Lookup(source, key)) {
        (void)zrun::PlaceholdersMatch("$0%s $1%d", *text);
        (void)zrun::FormatWithPlaceholders(*text, args);
      }
    }
  }
  // The bytes as a format, too.
  std::string format(reinterpret_cast<const char*>(data), size);
  (void)zrun::FormatWithPlaceholders(format, args);
  (void)zrun::FormatPlain(format, args);
  return 0;
}
