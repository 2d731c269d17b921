// The inventory of found programs over a workstation whose requester, like a
// real one, releases every open table when its last start is stopped.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/inventory/inventory.h"
#include "appsweep/inventory/knowledge_file.h"
#include "appsweep/language_library.h"
#include "appsweep/inventory/tests/scanner_workstation.h"

namespace {

using namespace appsweep;
using namespace btrieve_access;

constexpr const char* kBase = "C:\\DATA\\INV";

const char* Station() { return "ST7"; }
int16_t Redirection(const char* device, char* buffer) {
  if (std::string(device) != "F:") return 0;
  std::strcpy(buffer, "\\\\SRV\\SYS");
  return 1;
}

using appsweep_test::TableRows;

std::string Text(const std::string& row, size_t at) { return std::string(row.c_str() + at); }
uint32_t Id(const std::string& row, size_t at) {
  return uint32_t(uint8_t(row[at]) | uint8_t(row[at + 1]) << 8 | uint8_t(row[at + 2]) << 16 |
                  uint32_t(uint8_t(row[at + 3])) << 24);
}

class InventoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ws_ = appsweep_test::MakeScannerWorkstation({'C', 'F'}, {&Station, &Redirection});
    ASSERT_NE(ws_, nullptr);
  }
  static void TearDownTestSuite() { appsweep_test::FreeScannerWorkstation(ws_); }
  void SetUp() override {
    std::vector<KnowledgeEntry> known = {
        {"WP.EXE", "WordPerfect", "", "Word Processing", "WP", false, "5.1", false, "WORDPERFECT", false},
        // The first EDIT.EXE needs a companion that is not there; the second none.
        {"EDIT.EXE", "Editor with help", "EDIT.HLP", "Tools", "", false, "4th", false, "EDIT-HELP", false},
        {"EDIT.EXE", "Editor", "", "Tools", "", false, "", false, "EDIT", false},
        {"CALC.EXE", "Calculator", "CALC.DAT", "Tools", "", true, "", false, "CALC", false},
        {"SECRET.EXE", "Not counted", "", "Tools", "", false, "", false, "SECRET", true},
    };
    ASSERT_EQ(CreateKnowledgeBase(KnowledgeBasePath(), known), 1);
    ASSERT_EQ(CreateInventoryDatabase(kBase), 1);
  }
  static std::string Table(int n) { return appsweep_test::TablePath(kBase, n); }
  static zdos_test::Workstation* ws_;
};
zdos_test::Workstation* InventoryTest::ws_ = nullptr;

TEST_F(InventoryTest, NetworkFormOfPaths) {
  EXPECT_EQ(NetworkPathForm("C:\\APPS\\WP.EXE"), "@ST7/C:\\APPS\\WP.EXE");
  EXPECT_EQ(NetworkPathForm("F:\\APPS\\WP.EXE"), "\\\\SRV\\SYS:\\APPS\\WP.EXE");
  EXPECT_EQ(NetworkPathForm("\\APPS\\WP.EXE"), "\\APPS\\WP.EXE");
}

TEST_F(InventoryTest, OneProductManyLocations) {
  Inventory inventory;
  ASSERT_EQ(inventory.Open(kBase), 1);
  EXPECT_EQ(inventory.Record("C:\\APPS\\WP\\", "WP.EXE"), 1);
  EXPECT_EQ(inventory.Record("F:\\WP51\\", "WP.EXE"), 1);
  EXPECT_EQ(inventory.Record("F:\\WP51\\", "WP.EXE"), 1);      // the same place again
  EXPECT_EQ(inventory.Record("C:\\APPS\\", "README.TXT"), 1);  // not a known program
  EXPECT_EQ(inventory.Record("C:\\APPS\\", "SECRET.EXE"), 1);  // marked not to be recorded
  EXPECT_EQ(inventory.Record("C:\\APPS\\", "CALC.EXE"), 1);    // its companion is missing
  EXPECT_EQ(inventory.Record("C:\\APPS\\", "EDIT.EXE"), 1);    // the record without a companion applies
  inventory.Close();

  auto products = TableRows(Table(kProductTable), kProductLength);
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(Text(products[0], 4), "WORDPERFECT");
  EXPECT_EQ(Text(products[1], 4), "EDIT");
  EXPECT_EQ(products[0][44], 99);
  EXPECT_EQ(products[0][46], 99);
  auto descriptions = TableRows(Table(appsweep::kDescriptionTable), kDescriptionLength);
  ASSERT_EQ(descriptions.size(), 2u);
  EXPECT_EQ(Id(descriptions[0], 0), Id(products[0], 0));
  EXPECT_EQ(Text(descriptions[0], 4), "WordPerfect");
  EXPECT_EQ(Text(descriptions[0], 346), "5.1");
  auto thirds = TableRows(Table(kThirdTable), kThirdLength);
  ASSERT_EQ(thirds.size(), 2u);
  EXPECT_EQ(Text(thirds[0], 4), "001");
  EXPECT_EQ(thirds[0][148], 99);
  auto locations = TableRows(Table(kLocationTable), kLocationLength);
  ASSERT_EQ(locations.size(), 3u);
  EXPECT_EQ(Text(locations[0], 0), "@ST7/C:\\APPS\\EDIT.EXE");
  EXPECT_EQ(Id(locations[0], 254), Id(products[1], 0));
  EXPECT_EQ(Text(locations[1], 0), "@ST7/C:\\APPS\\WP\\WP.EXE");
  EXPECT_EQ(Text(locations[2], 0), "\\\\SRV\\SYS:\\WP51\\WP.EXE");
  EXPECT_EQ(Id(locations[2], 254), Id(products[0], 0));

  // A later run: the product is there, only the new place is added.
  ASSERT_EQ(inventory.Open(kBase), 1);
  EXPECT_EQ(inventory.Record("C:\\OLD\\", "WP.EXE"), 1);
  inventory.Close();
  EXPECT_EQ(TableRows(Table(kProductTable), kProductLength).size(), 2u);
  EXPECT_EQ(TableRows(Table(kLocationTable), kLocationLength).size(), 4u);
}

TEST_F(InventoryTest, RecordsOnWhileTheKnowledgeBaseOpensAndClosesPerDrive) {
  // The scan starts and stops its own use of the requester for every drive;
  // the inventory's use keeps its tables open across them.
  Inventory inventory;
  ASSERT_EQ(inventory.Open(kBase), 1);
  for (const char* drive : {"C:\\", "F:\\"}) {
    ASSERT_EQ(AcquireRequester(), 0);
    EXPECT_EQ(inventory.Record(drive, "WP.EXE"), 1) << drive;
    ReleaseRequester();
  }
  EXPECT_EQ(RequesterUsers(), 1);
  inventory.Close();
  EXPECT_EQ(RequesterUsers(), 0);
  EXPECT_EQ(TableRows(Table(kLocationTable), kLocationLength).size(), 2u);
}

TEST_F(InventoryTest, RecordManagerFailureIsNeitherFoundNorNotFound) {
  Inventory inventory;
  ASSERT_EQ(inventory.Open(kBase), 1);
  ASSERT_EQ(inventory.Record("C:\\A\\", "WP.EXE"), 1);
  // Every table of the program closed behind the inventory's back: the walk
  // over the knowledge base fails.
  uint16_t zero = 0;
  BtrCall(kBtrStop, nullptr, nullptr, &zero, nullptr, 0);
  EXPECT_EQ(inventory.Record("C:\\B\\", "WP.EXE"), 0);
  EXPECT_EQ(inventory.Record("C:\\B\\", "NOTKNOWN.EXE"), 0);
  inventory.Close();
  EXPECT_EQ(TableRows(Table(kLocationTable), kLocationLength).size(), 1u);
}

TEST_F(InventoryTest, OpenFailsWholeAndGivesTheRequesterBack) {
  Inventory inventory;
  EXPECT_EQ(inventory.Open(""), 0);  // no database: no inventory
  ASSERT_EQ(BtrDeleteTableFile(kBase, kLocationTable), 1);
  EXPECT_EQ(inventory.Open(kBase), 0);
  EXPECT_FALSE(inventory.IsOpen());
  EXPECT_EQ(RequesterUsers(), 0);
  // The tables it had opened are closed again: another program may open
  // them exclusively.
  PositionBlock block{};
  EXPECT_EQ(BtrOpenRetry(&block, Table(appsweep::kDescriptionTable), -4), kBtrOk);
  BtrCloseTable(&block);
}

}  // namespace
