// A row's rule identity: each kind keeps the number the lists write, the kinds never pass for one
// another, and rules order as the summary and the tally list them.
#include "scan/rule_id.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "cleanup/deletion.h"
#include "scan/junk_rules.h"
#include "scan/junk_tally.h"
#include "scan/locations.h"

namespace kelvo::scan {
namespace {

// Every rule identity there is, in the order of their numbers.
std::vector<RuleId> EveryRule() {
  std::vector<RuleId> all{RuleId::Audit()};
  for (int rule = 1; rule <= kRuleCount; ++rule) all.push_back(RuleId::Fixed(rule));
  for (int location = 0; location < kLocationCount; ++location)
    all.push_back(RuleId::Location(location));
  return all;
}

TEST(RuleIdTest, EachKindKeepsTheNumberTheListsWrite) {
  EXPECT_EQ(RuleId::Audit().Number(), 0);
  EXPECT_EQ(RuleId::Fixed(1).Number(), 1);
  EXPECT_EQ(RuleId::Fixed(kZeroByteRule).Number(), 20);
  EXPECT_EQ(RuleId::Fixed(kRuleCount).Number(), 24);
  EXPECT_EQ(RuleId::Location(kThumbnails).Number(), 25);
  EXPECT_EQ(RuleId::Location(kTrash).Number(), 26);
  EXPECT_EQ(RuleId::Location(kArchivedJournal).Number(), 36);
  const auto all = EveryRule();
  ASSERT_EQ(static_cast<int>(all.size()), RuleId::kNumberCount);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].Number(), static_cast<int>(i));  // no gaps, so tables may be indexed by it
    EXPECT_EQ(RuleId::FromNumber(all[i].Number()), all[i]) << i;
  }
}

TEST(RuleIdTest, ANumberNoRuleHasIsNoRuleEvenWhereAByteWouldWrapItOntoOne) {
  for (std::int64_t number : {std::int64_t{-1}, std::int64_t{RuleId::kNumberCount},
                              std::int64_t{256}, std::int64_t{256 + 26}, std::int64_t{-256 + 26},
                              std::int64_t{1} << 32 | 26, INT64_MIN, INT64_MAX})
    EXPECT_FALSE(RuleId::FromNumber(number)) << number;
}

TEST(RuleIdTest, TheKindsNeverPassForOneAnother) {
  EXPECT_TRUE(RuleId::Audit().IsAudit());
  EXPECT_FALSE(RuleId::Audit().FixedRule());
  EXPECT_FALSE(RuleId::Audit().LocationIndex());
  for (int rule = 1; rule <= kRuleCount; ++rule) {
    const RuleId id = RuleId::Fixed(rule);
    EXPECT_EQ(id.kind(), RuleId::Kind::kFixed);
    EXPECT_EQ(id.FixedRule(), rule);
    EXPECT_FALSE(id.LocationIndex()) << rule;
    EXPECT_FALSE(id.IsAudit());
  }
  for (int location = 0; location < kLocationCount; ++location) {
    const RuleId id = RuleId::Location(location);
    EXPECT_EQ(id.kind(), RuleId::Kind::kLocation);
    EXPECT_EQ(id.LocationIndex(), location);
    EXPECT_FALSE(id.FixedRule()) << location;
    EXPECT_FALSE(id.IsAudit());
  }
}

TEST(RuleIdTest, ALocationIsNeverTakenForAFixedRule) {
  for (int location = 0; location < kLocationCount; ++location) {
    const RuleId id = RuleId::Location(location);
    const auto& info = kLocations[static_cast<std::size_t>(location)];
    // Its rows are named by its key, with its own label, and no name rule takes a name for it.
    EXPECT_EQ(RuleName(id, false), info.key);
    EXPECT_EQ(RuleName(id, true), info.key);
    EXPECT_EQ(FixedLabel(id), "");
    for (const char* name : {"a.tmp", "a.old", "~x", "x$", "x~", "setup.dir"})
      EXPECT_FALSE(NameRuleMatches<char>(id, name)) << info.key << " " << name;
    EXPECT_NE(cleanup::TidyFor(id, Utf8ToNative("/r/")), cleanup::Tidy::kNone) << info.key;
  }
  for (int rule = 1; rule <= kRuleCount; ++rule)
    EXPECT_EQ(cleanup::TidyFor(RuleId::Fixed(rule), Utf8ToNative("/r/files/")),
              cleanup::Tidy::kNone)
        << rule;
  EXPECT_EQ(cleanup::TidyFor(RuleId::Audit(), Utf8ToNative("/r/")), cleanup::Tidy::kNone);
  EXPECT_EQ(cleanup::TidyFor(RuleId::Location(kTrash), Utf8ToNative("/t/Trash/files/")),
            cleanup::Tidy::kTrashItem);
}

TEST(RuleIdTest, NamesAndLabelsFollowTheKind) {
  EXPECT_EQ(RuleName(RuleId::Audit(), false), "dll-audit");
  EXPECT_EQ(RuleName(RuleId::Fixed(1), false), "tmp");
  EXPECT_EQ(RuleName(RuleId::Fixed(18), false), "~*");
  EXPECT_EQ(RuleName(RuleId::Fixed(kTempFolderRule), false), "temp-folder");
  EXPECT_EQ(RuleName(RuleId::Fixed(kZeroByteRule), false), "zero-byte");
  EXPECT_EQ(RuleName(RuleId::Fixed(kZeroByteRule), true), "empty-folder");
  EXPECT_EQ(RuleName(RuleId::Fixed(kInternetCacheRule), false), "ie-cache");
  EXPECT_EQ(FixedLabel(RuleId::Fixed(kZeroByteRule)), "零字节文件");
  EXPECT_EQ(FixedLabel(RuleId::Fixed(1)), "");  // the name rules' labels carry the extension
  EXPECT_EQ(FixedLabel(RuleId::Audit()), "");
  EXPECT_TRUE(NameRuleMatches<char>(RuleId::Fixed(1), "a.tmp"));
  EXPECT_FALSE(NameRuleMatches<char>(RuleId::Fixed(kTempFolderRule), "a.tmp"));
  EXPECT_FALSE(NameRuleMatches<char>(RuleId::Audit(), "a.tmp"));
}

TEST(RuleIdTest, OrdersTheAuditThenTheRulesThenTheLocations) {
  const auto all = EveryRule();
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_LT(all[i - 1], all[i]) << i;
    EXPECT_NE(all[i - 1], all[i]);
  }
  EXPECT_LT(RuleId::Fixed(kRuleCount), RuleId::Location(0));
}

TEST(RuleIdTest, TallyKindsNumberEveryRuleWithItsEmptyFoldersApart) {
  std::vector<int> seen;
  for (const RuleId id : EveryRule())
    for (const bool emptyFolder : {false, true}) {
      const TallyKind kind{id, emptyFolder};
      EXPECT_EQ(TallyKind::AtIndex(kind.Index()), kind);
      seen.push_back(kind.Index());
    }
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i));
  // Kinds of equal size are listed in this order.
  JunkTally t;
  for (const RuleId id : {RuleId::Location(kTrash), RuleId::Fixed(kZeroByteRule), RuleId::Audit(),
                          RuleId::Fixed(1)}) {
    TallyRow row;
    row.rule = id;
    row.bytesOnDisk = 4096;
    t.Add(row);
  }
  std::vector<std::string> names;
  for (const auto& line : t.Kinds()) names.emplace_back(line.kind.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"dll-audit", "tmp", "zero-byte", "trash"}));
}

TEST(RuleIdTest, IsOneByteAndCopiedAsOne) {
  static_assert(sizeof(RuleId) == 1);
  static_assert(std::is_trivially_copyable_v<RuleId>);
}

}  // namespace
}  // namespace kelvo::scan
