// The directory tree's reader: the whole read that znet checks a tree with,
// and the indexed read of a station's programs, which must answer the same.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/directory.h"

namespace zdos::net {
namespace {

// Compares two readers of one tree text: Directory::Parse, which reads and checks the whole of it,
// and Directory::Index, which reads an object when it is asked for. The first test puts the tree
// below through both and expects the same objects, stations and bindery contexts. The others build
// their own texts, one to ask the index for many names twice, the other to show which faults only
// the whole read refuses.
constexpr const char* kTree = R"(; a comment
[object O=ACME]
class = Organization
[object CN=JOHN SMITH.OU=SALES.O=ACME]
class = User, Person
Group Membership = CN=STAFF.O=ACME
  Group Membership = CN=ALL.O=ACME
[object CN=FS1.O=ACME]
class = NCP Server
  [object CN=STAFF.O=ACME]
class = Group
[station WS1]
context = OU=SALES.O=ACME
reply capacity = 300
[server FS2]
bindery context = OU=SALES.O=ACME
)";

TEST(DirectoryTest, IndexedReadAnswersAsTheWholeRead) {
  std::string error;
  const auto whole = Directory::Parse(kTree, error);
  ASSERT_TRUE(whole) << error;
  const auto indexed = Directory::Index(kTree, error);
  ASSERT_TRUE(indexed) << error;
  // Looked up first (the indexed read reads an object when it is asked for).
  const DirectoryObject* john = indexed->FindTypeless("john smith.sales.acme");
  ASSERT_NE(john, nullptr);
  EXPECT_EQ(john->classes, (std::vector<std::string>{"User", "Person"}));
  ASSERT_NE(john->Find("group membership"), nullptr);
  // The two Group Membership lines, one of them indented, add up to two values; a later line does
  // not replace an earlier one.
  EXPECT_EQ(john->Find("group membership")->values.size(), 2u);
  // The loop below uses one position for both lists, so a difference in length has to stop the
  // test first.
  ASSERT_EQ(indexed->Objects().size(), whole->Objects().size());
  for (size_t i = 0; i < whole->Objects().size(); ++i) {
    const DirectoryObject &a = whole->Objects()[i], &b = indexed->Objects()[i];
    EXPECT_EQ(a.dn, b.dn);
    EXPECT_EQ(a.classes, b.classes) << a.dn;
    EXPECT_EQ(a.attributes.size(), b.attributes.size()) << a.dn;
  }
  for (const Directory* d : {&*whole, &*indexed}) {
    EXPECT_EQ(d->FindStation("ws1")->replyCapacity, 300u);
    EXPECT_EQ(d->BinderyContext("FS2"), "OU=SALES.O=ACME");  // its own section
    EXPECT_EQ(d->BinderyContext("FS1"), "O=ACME");           // its server object's container
    EXPECT_EQ(d->BinderyContext("FS9"), "");                 // the root
    EXPECT_EQ(d->Find("cn=staff.o=acme")->classes.front(), "Group");
    EXPECT_EQ(d->Find("CN=NOBODY.O=ACME"), nullptr);
  }
}

TEST(DirectoryTest, ManyLookupsGoThroughTheNameIndex) {
  // Forty objects, CN=U0.O=ACME to CN=U39.O=ACME, are each asked for three ways in two rounds, 240
  // lookups on one Directory. The second round repeats names that were already read.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "[object CN=U" + std::to_string(i) + ".O=ACME]\nclass = User\n";
  std::string error;
  const auto d = Directory::Index(text, error);
  ASSERT_TRUE(d) << error;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 40; ++i) {
      ASSERT_NE(d->Find("CN=U" + std::to_string(i) + ".O=ACME"), nullptr) << i;
      ASSERT_NE(d->FindTypeless("u" + std::to_string(i) + ".acme"), nullptr) << i;
      // Misses are mixed in with the hits, so a name that is not there must not disturb the
      // lookups after it.
      EXPECT_EQ(d->FindTypeless("U" + std::to_string(i) + ".OTHER"), nullptr) << i;
    }
}

TEST(DirectoryTest, ProblemsOfATree) {
  struct Case {
    const char* text;
    const char* problem;  // in the whole read
    // True marks faults inside an object's section or between two objects, which the index
    // accepts. False marks a bad object name, a bad station or server key, an unknown section or a
    // stray key.
    bool indexed;         // the indexed read still takes it
  } cases[] = {
      {"[object CN=X]\nclass = User\npassword = secret\n", "a password belongs in the network's passwords", true},
      {"[object CN=X]\nclass = User\n[object cn=x]\nclass = User\n", "an object named twice", true},
      {"[object CN=X]\n", "CN=X: no class", true},
      {"[object .CN=X]\nclass = User\n", "not an object name", false},
      {"[station WS1]\nreply capacity = 10\n", "reply capacity is 64 to 65536 bytes", false},
      {"[server FS1]\ncontext = O=ACME\n", "unknown server key", false},
      {"[volume X]\n", "unknown section", false},
      {"class = User\n", "a key outside a section", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Directory::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << error;
    // Emptied so that the text printed below can come only from the indexed read.
    error.clear();
    const auto indexed = Directory::Index(c.text, error);
    EXPECT_EQ(indexed.has_value(), c.indexed) << c.text << error;
  }
  // An indexed object without a class counts as Top.
  std::string error;
  EXPECT_EQ(Directory::Index("[object CN=X]\n", error)->Find("CN=X")->classes.front(), "Top");
}

}  // namespace
}  // namespace zdos::net
