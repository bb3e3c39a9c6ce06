// One value written to the settings file from a dialog. The dialogs' options apply at once; only
// their storing can fail, and the user is told so, with the file and the reason, instead of
// finding the option forgotten at the next start.
#pragma once

#include <QWidget>
#include <string_view>
#include <system_error>

#include "services.h"

namespace kelvo::ui {

// Writes key = value in section of the settings file; an exception from the service counts as a
// read or write error.
[[nodiscard]] std::error_code WriteSetting(const Services& services, std::string_view section,
                                           std::string_view key, std::string_view value);

// Opens a warning over parent (object name "settingWriteError") that the settings file could not
// be written, naming it and the reason; it does not wait for the answer.
void SaySettingNotSaved(const Services& services, std::error_code error, QWidget* parent);

// Both: writes, and says a failure.
void StoreSetting(const Services& services, std::string_view section, std::string_view key,
                  std::string_view value, QWidget* parent);

}  // namespace kelvo::ui
