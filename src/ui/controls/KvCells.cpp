#include "ui/controls/KvCells.h"

#include <charconv>
#include <memory>
#include <string>

#include "platform/system/Exception.h"

namespace {

int32_t ToInt(const std::string& s) {
  int32_t v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc() || p != end) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

}  // namespace

TPoint TCellList::GetCell(int32_t id) const {
  const std::string key = std::to_string(id);
  if (IndexOfName("c" + key) < 0) return {0, 0};
  return {ToInt(Values("c" + key)), ToInt(Values("r" + key))};
}

void TCellList::SetCell(int32_t id, TPoint cell) {
  const std::string key = std::to_string(id);
  const std::string column = "c" + key + "=" + std::to_string(cell.x);
  const std::string row = "r" + key + "=" + std::to_string(cell.y);
  const int i = IndexOfName("c" + key);
  if (i < 0) {
    Add(column);
    Add(row);
    return;
  }
  SetString(i, column);
  if (i + 1 < Count()) SetString(i + 1, row);
  else Add(row);
}

namespace {
std::unique_ptr<TCellList> programCellList;
}  // namespace

void CreateCellList() { programCellList = std::make_unique<TCellList>(); }
void FreeCellList() { programCellList.reset(); }

TCellList& CellList() {
  if (!programCellList) CreateCellList();
  return *programCellList;
}
