// Benchmark of the message catalogue: NlsOpen on a generated 2,000-text
// catalogue and a lookup of every text, in index mode and in load-all mode.
//
//   build/tools/nls_bench [ROUNDS]
//
// It runs as a DOS program on the host's drive C: and writes its catalogue
// under C:\TMP\ZBNLS (the host's /tmp/zbnls).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "catalogue_writer.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "zrun/nls/nls.h"

namespace {

using bench::Median;

constexpr int kTexts = 2000;

// Serves both the catalogue and the lookups, because a lookup succeeds only with the very text
// that was stored.
std::string English(int i) { return "Generated message " + std::to_string(i) + " of the catalogue for $0%s"; }

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  // A count of zero, a negative one or a word becomes 1, so at least one round runs in each mode.
  const int rounds = program.Args().size() > 1 ? std::max(1, std::atoi(program.Args()[1].c_str())) : 20;

  zrun::testing::CatalogueContents contents;
  contents.key = "BenchKey";
  // Every third text, starting with the first, gets 0 as its number and the others get 3, which
  // makes 667 and 1,333 texts. The second text always differs from the English one, so that a
  // translation can be told from a miss.
  for (int i = 0; i < kTexts; ++i)
    contents.texts.push_back(
        {uint16_t(i % 3 == 0 ? 0 : 3), English(i), "Erzeugte Meldung " + std::to_string(i) + " fuer $0%s"});
  // The directories are made from the top down, since each one needs its parent.
  dos::MakeDirectory("C:\\TMP\\ZBNLS");
  dos::MakeDirectory("C:\\TMP\\ZBNLS\\LANG");
  dos::MakeDirectory("C:\\TMP\\ZBNLS\\LANG\\001");
  dos::File out;
  if (out.Create("C:\\TMP\\ZBNLS\\LANG\\001\\TAVDBN.RSL") != dos::kOk ||
      out.Write(zrun::testing::CatalogueBytes(contents)) != dos::kOk || out.Close() != dos::kOk) {
    std::fprintf(stderr, "nls_bench: cannot write the catalogue\n");
    return 1;
  }
  // The lookup texts are built beforehand, which keeps string building out of the measured time.
  std::vector<std::string> english;
  for (int i = 0; i < kTexts; ++i) english.push_back(English(i));

  std::printf("catalogue: %d texts, %zu bytes; %d rounds, medians\n", kTexts,
              zrun::testing::BuildCatalogue(contents).size(), rounds);
  for (int mode : {zrun::kNlsIndexMode, zrun::kNlsLoadAllMode}) {
    std::vector<double> openTimes, lookupTimes;
    size_t translated = 0;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      // The program path names a BIN directory beside LANG. The catalogue written above lies under
      // LANG, and no BENCH.EXE is created.
      if (!zrun::NlsOpen("C:\\TMP\\ZBNLS\\BIN\\BENCH.EXE", "TAVD", 3, 3, mode)) {
        std::fprintf(stderr, "nls_bench: NlsOpen failed (%d)\n", int(zrun::NlsLastError()));
        return 1;
      }
      auto t1 = std::chrono::steady_clock::now();
      // Reset in each round, so the printed count belongs to the last round alone and can be
      // compared with the 2,000 texts.
      translated = 0;
      // A result that differs from the English text counts as translated. The comparison falls
      // inside the timed span and is the same for both modes.
      for (const std::string& e : english) translated += zrun::NlsText(e) != e;
      auto t2 = std::chrono::steady_clock::now();
      openTimes.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      lookupTimes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // The time per lookup turns milliseconds into microseconds and divides by the number of texts:
    // 2 ms for all of them is 1.00 us each.
    std::printf("%-9s NlsOpen %8.3f ms   %d lookups %8.3f ms (%.2f us each), %zu translated\n",
                mode == zrun::kNlsIndexMode ? "index" : "load-all", Median(openTimes), kTexts, Median(lookupTimes),
                Median(lookupTimes) * 1000.0 / kTexts, translated);
  }
  zrun::NlsClose();
  return 0;
}
