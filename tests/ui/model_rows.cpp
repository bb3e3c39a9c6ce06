#include "model_rows.h"

#include <map>

#include "scan/junk_rules.h"

namespace kelvo::testing {

scan::JunkItem MakeItem(const std::string& path, std::uint64_t size, scan::RuleId rule,
                        std::uint64_t device, std::uint64_t inode, const ItemDetails& details) {
  scan::JunkItem item;
  item.fullPath = Utf8ToNative(path);
  item.fileName = Utf8ToNative(path.substr(path.rfind('/') + 1));
  item.typeLabel =
      Utf8ToNative(rule == scan::RuleId::Fixed(scan::kZeroByteRule) ? "零字节文件" : "tmp临时文件");
  item.size = size;
  item.bytesOnDisk = (size + 4095) / 4096 * 4096;
  item.rule = rule;
  item.links = details.links;
  item.root = Utf8ToNative(details.root);
  if (details.identified) {
    item.identity.emplace();
    item.identity->device = device;
    item.identity->inode = inode;
    item.identity->type = platform::EntryType::kFile;
  }
  return item;
}

namespace {

struct Numbering {
  ui::TextNumbering labels, roots;
};

}  // namespace

void Fill(ui::ResultsModel& model, std::vector<scan::JunkItem> items) {
  // A model keeps the texts of earlier batches: a text numbered afresh would name another one.
  static std::map<const QObject*, Numbering> numberings;
  const QObject* key = &model;
  auto [numbering, fresh] = numberings.try_emplace(key);
  if (fresh) QObject::connect(&model, &QObject::destroyed, [key] { numberings.erase(key); });
  ui::RowBatch batch;
  for (auto& item : items)
    batch.rows.push_back(
        ui::MakeRow(std::move(item), numbering->second.labels, numbering->second.roots, batch));
  model.AppendBatch(std::move(batch));
}

}  // namespace kelvo::testing
