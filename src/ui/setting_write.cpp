#include "setting_write.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "error_words.h"
#include "skipped_failure.h"
#include "ui_text.h"

namespace kelvo::ui {

std::error_code WriteSetting(const Services& services, std::string_view section,
                             std::string_view key, std::string_view value) {
  try {
    return services.writeIniValue(services.settingsPath(), section, key, value);
  } catch (...) {
    LogSkippedFailure("Writing a setting");
    return std::make_error_code(std::errc::io_error);
  }
}

void SaySettingNotSaved(const Services& services, std::error_code error, QWidget* parent) {
  QString file;
  try {
    file = ToQString(services.settingsPath());
  } catch (...) {
    LogSkippedFailure("Naming the settings file");
  }
  auto* box = new QMessageBox(
      QMessageBox::Warning, QCoreApplication::translate("kelvo::ui::SettingWrite", "保存设置"),
      QCoreApplication::translate("kelvo::ui::SettingWrite", "设置未能保存到 %1:%2。")
          .arg(file, ErrorWords(error)),
      QMessageBox::Ok, parent);
  box->setObjectName("settingWriteError");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void StoreSetting(const Services& services, std::string_view section, std::string_view key,
                  std::string_view value, QWidget* parent) {
  const std::error_code error = WriteSetting(services, section, key, value);
  if (error) SaySettingNotSaved(services, error, parent);
}

}  // namespace kelvo::ui
