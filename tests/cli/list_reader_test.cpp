// Reading back the lists that scan prints.
#include "list_reader.h"

#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "row_writer.h"
#include "support/temp_tree.h"
#include "text/base64.h"

namespace kelvo::cli {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

// The message of a refused list, or "" for one that was read.
template <typename T>
std::string RefusalOf(const Result<T, std::string>& result) {
  return result ? std::string() : result.error();
}

// The rows of a list that was read; a refused one fails the test.
std::vector<cleanup::DeletionRequest> RowsOf(
    const Result<std::vector<cleanup::DeletionRequest>, std::string>& list) {
  EXPECT_EQ(RefusalOf(list), "");
  return list ? *list : std::vector<cleanup::DeletionRequest>();
}

TEST(TsvUnescape, UndoesExactlyTheWritersEscapes) {
  std::string out;
  for (std::string raw : {std::string("plain"), std::string("a\\b\tc\nd\re"), std::string("\\\\t"),
                          std::string("中文\xff\\")}) {
    ASSERT_TRUE(UnescapeTsvField(EscapeTsvField(raw), out)) << raw;
    EXPECT_EQ(out, raw);
  }
  EXPECT_FALSE(UnescapeTsvField("a\\x", out));
  EXPECT_FALSE(UnescapeTsvField("trailing\\", out));
}

TEST(DeletionList, TsvRowsGiveThePathAndSizeOnly) {
  const std::string text =
      "a.tmp\t/x/a.tmp\ttmp临时文件\t12\r\n"
      "\n"
      "b\\tc\t/x/b\\tc\\\\d\\n\tTemp临时文件\t\n"
      "e\t/x/e\t空文件夹\t\n";
  const std::vector<cleanup::DeletionRequest> rows = RowsOf(ParseDeletionList(text));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].path, "/x/a.tmp");
  EXPECT_EQ(rows[0].size, 12u);
  EXPECT_TRUE(rows[0].root.empty());
  EXPECT_FALSE(rows[0].identity);
  EXPECT_FALSE(rows[0].emptyFolder);
  EXPECT_EQ(rows[1].path, "/x/b\tc\\d\n");
  EXPECT_FALSE(rows[1].size);
  EXPECT_TRUE(rows[2].emptyFolder);
}

TEST(DeletionList, JsonRowsGiveRootIdentityAndExactBytes) {
  const std::string bad = "/r/bad\xff.tmp";
  const std::string text =
      R"({"name":"a.tmp","path":"/r/a.tmp","type":"t","size":3,"rule":1,"kind":"file",)"
      R"("root":"/r/","dev":7,"ino":99})"
      "\n"
      R"({"name":"x","path":"/r/bad\ufffd.tmp","path_base64":")" +
      text::Base64Encode(bad) +
      R"(","type":"t","size":null,"rule":1,"kind":"symlink","root":"/r/","dev":1,"ino":2})"
      "\n"
      R"({"name":"e","path":"/r/e","type":"t","size":null,"rule":20,"kind":"dir",)"
      R"("empty_folder":true,"root":"/r/","dev":1,"ino":3})"
      "\n";
  const std::vector<cleanup::DeletionRequest> rows = RowsOf(ParseDeletionList(text));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].path, "/r/a.tmp");
  EXPECT_EQ(rows[0].root, "/r/");
  ASSERT_TRUE(rows[0].identity);
  EXPECT_EQ(rows[0].identity->device, 7u);
  EXPECT_EQ(rows[0].identity->inode, 99u);
  EXPECT_EQ(rows[0].identity->type, platform::EntryType::kFile);
  EXPECT_EQ(rows[0].size, 3u);
  EXPECT_EQ(rows[1].path, bad);
  EXPECT_EQ(rows[1].identity->type, platform::EntryType::kSymlink);
  EXPECT_FALSE(rows[1].size);
  EXPECT_TRUE(rows[2].emptyFolder);
  EXPECT_EQ(rows[2].identity->type, platform::EntryType::kDirectory);
}

TEST(DeletionList, OnlyALocationsRuleNumberTidiesItsLocation) {
  // rule, root, tidy: 26 is the trash, 25 the thumbnails; 282 and 4294967322 would be 26 if the
  // number were cut to a byte or an int; 0 is the audit, 20 a fixed rule, -1 and 37 no rule.
  const std::vector<std::tuple<std::string, std::string, cleanup::Tidy>> cases = {
      {"26", "/t/Trash/files/", cleanup::Tidy::kTrashItem},
      {"26", "/t/Trash/info/", cleanup::Tidy::kEmptyFolders},
      {"25", "/t/thumbnails/", cleanup::Tidy::kEmptyFolders},
      {"282", "/t/Trash/files/", cleanup::Tidy::kNone},
      {"4294967322", "/t/Trash/files/", cleanup::Tidy::kNone},
      {"0", "/t/Trash/files/", cleanup::Tidy::kNone},
      {"20", "/t/Trash/files/", cleanup::Tidy::kNone},
      {"-1", "/t/Trash/files/", cleanup::Tidy::kNone},
      {"37", "/t/Trash/files/", cleanup::Tidy::kNone},
      {"26.0", "/t/Trash/files/", cleanup::Tidy::kNone},
  };
  for (const auto& [rule, root, tidy] : cases) {
    const std::string text = R"({"name":"a","path":")" + root +
                             R"(a","type":"t","size":1,"rule":)" + rule +
                             R"(,"kind":"file","root":")" + root +
                             R"("})"
                             "\n";
    const auto rows = ParseDeletionList(text);
    ASSERT_TRUE(rows) << text;
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].tidy, tidy) << rule << " " << root;
  }
}

TEST(DeletionList, WhatIsNotAListIsRefusedWithItsLine) {
  EXPECT_THAT(RefusalOf(ParseDeletionList("a\t/a\tt\t1\nonly two\tfields\n")), HasSubstr("line 2"));
  EXPECT_THAT(RefusalOf(ParseDeletionList("a\t/a\\q\tt\t1\n")), HasSubstr("backslash"));
  EXPECT_THAT(RefusalOf(ParseDeletionList("a\t/a\tt\tbig\n")), HasSubstr("size"));
  EXPECT_THAT(RefusalOf(ParseDeletionList("name,path,type,size\r\na,/a,t,1\r\n")),
              HasSubstr("csv"));
  EXPECT_THAT(RefusalOf(ParseDeletionList("{\"path\":\"/a\"}\n{broken\n")), HasSubstr("line 2"));
  EXPECT_THAT(RefusalOf(ParseDeletionList("{\"path\":\"/a\",\"dev\":1}\n")), HasSubstr("ino"));
  EXPECT_THAT(
      RefusalOf(ParseDeletionList("{\"path\":\"/a\",\"dev\":1,\"ino\":2,\"kind\":\"fifo\"}")),
      HasSubstr("kind"));
  EXPECT_THAT(RefusalOf(ParseDeletionList("{\"name\":\"a\"}\n")), HasSubstr("no path"));
  // A tsv name may begin with a brace.
  EXPECT_EQ(RowsOf(ParseDeletionList("{a}.tmp\t/x/{a}.tmp\tt\t1\n")).at(0).path, "/x/{a}.tmp");
}

// An edited list must never show one path and delete another: the whole list is refused.
TEST(DeletionList, PathsThatShowOneFileAndNameAnotherAreRefused) {
  const std::string ok = "{\"path\":\"/d/a.tmp\"}\n";
  EXPECT_EQ(RefusalOf(ParseDeletionList(ok + R"({"path":"/d/thesis.odt\u0000.tmp"})")),
            "line 2: the path holds a NUL byte");
  EXPECT_EQ(RefusalOf(ParseDeletionList("a\t/d/thesis.odt\0.tmp\tt\t1\n"s)),
            "line 1: the path holds a NUL byte");
  const std::string other =
      R"({"path":"/d/a.tmp","path_base64":")" + text::Base64Encode("/d/b") + "\"}";
  EXPECT_EQ(RefusalOf(ParseDeletionList(ok + ok + other)),
            "line 3: path_base64 names another path than path");
  const std::string alone = R"({"path_base64":")" + text::Base64Encode("/d/b\xff") + "\"}";
  EXPECT_EQ(RefusalOf(ParseDeletionList(alone)),
            "line 1: path_base64 names another path than path");
  // A leading byte-order mark, as some editors save UTF-8, is not part of the first row.
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(RowsOf(ParseDeletionList(bom + ok)).at(0).path, "/d/a.tmp");
  EXPECT_EQ(RowsOf(ParseDeletionList(bom + "a\t/d/a\tt\t1\n")).at(0).path, "/d/a");
}

TEST(ListText, IsReadWholeUpToTheLimitAndRefusedBeyondItWithoutExhaustingMemory) {
  testing::TempTree tree;
  constexpr std::size_t kLimit = 1024 * 1024;
  const std::string atLimit(kLimit, 'x');
  tree.File("full", atLimit);
  const auto full = ReadListText(tree.PathUtf8("full"), kLimit);
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(*full, atLimit);
  tree.File("over", atLimit + "y");
  EXPECT_EQ(RefusalOf(ReadListText(tree.PathUtf8("over"), kLimit)),
            "list larger than 1 MiB: " + tree.PathUtf8("over"));
  // A stream without end, given as FILE, stops at the limit as well.
  EXPECT_EQ(RefusalOf(ReadListText("/dev/zero", kLimit)), "list larger than 1 MiB: /dev/zero");
  EXPECT_THAT(RefusalOf(ReadListText(tree.PathUtf8("missing"), kLimit)), HasSubstr("cannot read"));
  // An empty file is an empty list, not a failure.
  tree.File("empty", "");
  const auto empty = ReadListText(tree.PathUtf8("empty"), kLimit);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(*empty, "");
}

}  // namespace
}  // namespace kelvo::cli
