#include "ui/main/RecentFiles.h"

#include "foundation/stores/FileProcs.h"

TRecentFilesMenu RecentFilesMenu(const std::vector<std::string>& recent) {
  TRecentFilesMenu menu;
  menu.SeparatorVisible = !recent.empty();
  for (size_t i = 0; i < size_t(kRecentFileItems) && i < recent.size(); ++i) {
    TRecentFileItem& item = menu.Items[i];
    item.Visible = true;
    item.Caption = ShortenPath("&" + std::to_string(i + 1) + ": " + recent[i], kRecentCaptionLength);
  }
  return menu;
}

int32_t FindRecentFilesItem(const std::vector<std::string>& itemNames) {
  for (int32_t i = int32_t(itemNames.size()) - 1; i >= 2; --i)
    if (itemNames[size_t(i)] == "F11") return i;
  return 0;
}
