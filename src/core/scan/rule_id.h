// Which rule listed a row: the shared-DLL audit, one of the 24 fixed rules, or a junk location.
// The lists the programs write carry it as one number (the audit 0, rule N as N, location K as
// 25 + K); that number is made and read only here, so that a location is never taken for a rule.
#pragma once

#include <cassert>
#include <compare>
#include <cstdint>
#include <optional>

#include "scan/locations.h"

namespace kelvo::scan {

inline constexpr int kRuleCount = 24;

class RuleId {
 public:
  enum class Kind : std::uint8_t { kAudit, kFixed, kLocation };

  // The numbers run from 0 to kNumberCount - 1 without gaps, so tables may be indexed by them.
  static constexpr int kNumberCount = 1 + kRuleCount + kLocationCount;

  static constexpr RuleId Audit() { return RuleId(0); }
  // rule: 1 to kRuleCount.
  static constexpr RuleId Fixed(int rule) {
    assert(rule >= 1 && rule <= kRuleCount);
    return RuleId(rule);
  }
  // location: an index into kLocations.
  static constexpr RuleId Location(int location) {
    assert(location >= 0 && location < kLocationCount);
    return RuleId(kFirstLocation + location);
  }
  // The rule a written number stands for; none for a number no rule has.
  static constexpr std::optional<RuleId> FromNumber(std::int64_t number) {
    if (number < 0 || number >= kNumberCount) return std::nullopt;
    return RuleId(static_cast<int>(number));
  }

  constexpr Kind kind() const {
    if (number_ == 0) return Kind::kAudit;
    return number_ < kFirstLocation ? Kind::kFixed : Kind::kLocation;
  }
  constexpr bool IsAudit() const { return kind() == Kind::kAudit; }
  constexpr bool IsFixed() const { return kind() == Kind::kFixed; }
  constexpr bool IsLocation() const { return kind() == Kind::kLocation; }

  // 1 to kRuleCount for a fixed rule.
  constexpr std::optional<int> FixedRule() const {
    if (!IsFixed()) return std::nullopt;
    return number_;
  }
  // The index into kLocations for a location's rows.
  constexpr std::optional<int> LocationIndex() const {
    if (!IsLocation()) return std::nullopt;
    return number_ - kFirstLocation;
  }

  // The number the lists write ("rule": N).
  constexpr int Number() const { return number_; }

  // By number: the audit, then the rules 1 to 24, then the locations in their table's order.
  friend constexpr auto operator<=>(RuleId, RuleId) = default;

 private:
  static constexpr int kFirstLocation = kRuleCount + 1;
  // A row of the window keeps its rule in one byte.
  static_assert(kNumberCount <= 256);

  explicit constexpr RuleId(int number) : number_(static_cast<std::uint8_t>(number)) {}

  std::uint8_t number_;
};

}  // namespace kelvo::scan
