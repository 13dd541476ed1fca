// The File menu's recent files: the separator before them and the nine items
// "F11" to "F91" (Tags 1 to 9) that show the settings' recent list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kRecentFileItems = 9;
// Longest caption of a recent-file item before its path is shortened.
constexpr int32_t kRecentCaptionLength = 50;

struct TRecentFileItem {
  bool Visible = false;
  std::string Caption;
};

struct TRecentFilesMenu {
  bool SeparatorVisible = false;
  std::array<TRecentFileItem, kRecentFileItems> Items;
};

// The separator and items for the recent list (most recent first): "&",
// the item's digit, ": " and the path, shortened as a whole.
TRecentFilesMenu RecentFilesMenu(const std::vector<std::string>& recent);

// The index of the first recent item ("F11") among the File menu's item
// names, searched from the last down to index 2; 0 when there is none.
int32_t FindRecentFilesItem(const std::vector<std::string>& itemNames);
