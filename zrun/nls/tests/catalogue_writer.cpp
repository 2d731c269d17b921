/*
 * Lays out a catalogue image byte by byte: a header with fields at fixed offsets, then one record
 * after another, numbers low byte first. The header is sized and zeroed at once and filled by
 * offset, while records are appended behind it in the order of the texts. The string form copies
 * the same bytes.
 */
#include "catalogue_writer.h"

#include "zrun/nls/nls.h"

namespace zrun::testing {

namespace {
void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutLong(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> BuildCatalogue(const CatalogueContents& contents) {
  // 135 is the end of the key field, 125 + 10; a shorter field keeps its zero bytes.
  std::vector<uint8_t> out(135, 0);
  const std::string free = "Zavel message catalogue for tests";
  for (size_t i = 0; i < free.size() && i < 80; ++i) out[i] = uint8_t(free[i]);
  out[80] = contents.marker;
  out[81] = uint8_t(contents.word81);
  out[82] = uint8_t(contents.word81 >> 8);
  for (size_t i = 0; i < contents.name.size() && i < 30; ++i) out[83 + i] = uint8_t(contents.name[i]);
  out[113] = uint8_t(contents.word113);
  out[114] = uint8_t(contents.word113 >> 8);
  out[115] = uint8_t(contents.word115);
  out[116] = uint8_t(contents.word115 >> 8);
  for (int i = 0; i < 8; ++i) out[117 + i] = uint8_t(0xA0 + i);
  for (size_t i = 0; i < contents.key.size() && i < 10; ++i) out[125 + i] = uint8_t(contents.key[i]);
  for (const CatalogueText& t : contents.texts) {
    PutWord(out, uint16_t(t.translation.size()));
    // The English text is stored only as its checksum.
    PutLong(out, NlsChecksum(t.english));
    PutWord(out, t.set);
    for (size_t i = 0; i < t.translation.size(); ++i) {
      // The key starts afresh with each text: with "Zv1", bytes 0 and 3 both take 'Z'. An empty
      // key changes nothing.
      uint8_t k = contents.key.empty() ? 0 : uint8_t(contents.key[i % contents.key.size()]);
      out.push_back(uint8_t(uint8_t(t.translation[i]) ^ k));
    }
  }
  if (contents.endRecord) {
    PutWord(out, 0);
    PutLong(out, 0);
    PutWord(out, 0xFFFF);
  }
  return out;
}

std::string CatalogueBytes(const CatalogueContents& contents) {
  std::vector<uint8_t> b = BuildCatalogue(contents);
  return std::string(b.begin(), b.end());
}

}  // namespace zrun::testing
