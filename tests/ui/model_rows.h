// Rows for the list's tests: junk items made in one line, and handed to a results model the way
// the window's scan sink hands them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "results_model.h"
#include "scan/junk_item.h"

namespace kelvo::testing {

struct ItemDetails {
  std::string root = "/";
  std::uint32_t links = 1;
  bool identified = true;  // false: no device and inode, as where they could not be read
};

// A file of the given size found by rule: labelled as a zero-byte file or a tmp file, a regular
// file on disk device with that inode, taking whole 4 KiB blocks.
scan::JunkItem MakeItem(const std::string& path, std::uint64_t size, scan::RuleId rule,
                        std::uint64_t device, std::uint64_t inode, const ItemDetails& details = {});

// Appends the items as one batch. Labels and roots are numbered once for each model's whole life,
// as the sink numbers them for the window's list.
void Fill(ui::ResultsModel& model, std::vector<scan::JunkItem> items);

}  // namespace kelvo::testing
