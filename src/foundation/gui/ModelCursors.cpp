#include "foundation/gui/ModelCursors.h"

#include "foundation/settings/ProgramFolders.h"
#include "platform/vcl/Application.h"

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace {
struct TLoadedCursor {
  std::string_view name;
  int32_t copy;
  HCURSOR handle;
};
std::vector<TLoadedCursor>& Loaded() {
  static std::vector<TLoadedCursor> cursors;
  return cursors;
}

constexpr std::pair<std::string_view, int32_t> kRegistered[] = {
    {"ELTOL", crMoveCursor}, {"FORGAT1", crRotateCursor1}, {"FORGAT2", crRotateCursor2}};
}  // namespace

const std::vector<std::string_view>& ModelCursorNames() {
  static const std::vector<std::string_view> names = {
      "CSPT", "VONAL", "FELULET4SZOG", "FELULET3SZOG", "METSZES", "FELEZO", "MEROLEGES",
      "NORMAL_URES", "CSPT_FED", "VONAL_FED", "FELEZO_FED", "FELULET4SZOG_FED", "FELULET3SZOG_FED",
      "TAMASZCSPT", "TAMASZELMENTI", "TAMASZCSPT_FED", "TAMASZELMENTI_FED", "MEREV", "MEREV_FED",
      "REF_PONT", "REF_PONT_FED", "REF_VEKTOR", "REF_VEKTOR_FED", "REF_TENGELY", "REF_TENGELY_FED",
      "REF_SIK", "REF_SIK_FED", "ORIGO", "IV", "ERINTO", "VONALZO", "VONALZO_FED", "TARTOMANY",
      "TARTOMANY_FED", "ELTOL", "FORGAT1", "FORGAT2", "TEHER", "TEHER_FED", "KOTTA", "KOTTA_FED",
      "TEXT"};
  return names;
}

bool ReadCursorPicture(const std::string& fileName, TCursorPicture& picture) {
  std::ifstream in(fileName);
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line)) return false;
  std::istringstream head(line);
  std::string word;
  int x = -1, y = -1;
  if (!(head >> word >> x >> y) || word != "hotspot") return false;
  if (x < 0 || y < 0 || x >= kCursorPictureSize || y >= kCursorPictureSize) return false;
  std::vector<std::string> rows;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (int32_t(line.size()) > kCursorPictureSize || int32_t(rows.size()) == kCursorPictureSize) return false;
    line.resize(size_t(kCursorPictureSize), ' ');
    rows.push_back(line);
  }
  rows.resize(size_t(kCursorPictureSize), std::string(size_t(kCursorPictureSize), ' '));
  picture.Rows = std::move(rows);
  picture.HotX = x;
  picture.HotY = y;
  return true;
}

void LoadCursors(const std::string& folder) {
  DestroyCursors();
  const std::string dir = folder.empty() ? ProgramFolder() + "cursors/" : folder;
  for (std::string_view name : ModelCursorNames()) {
    const int32_t copies = name == "IV" || name == "TARTOMANY" ? 2 : 1;
    for (int32_t copy = 1; copy <= copies; ++copy) {
      TCursorPicture picture;
      HCURSOR handle = nullptr;
      if (ReadCursorPicture(dir + std::string(name) + ".cursor", picture)) handle = CreatePictureCursor(picture);
      Loaded().push_back({name, copy, handle});
    }
  }
  for (const auto& [name, number] : kRegistered) Screen->SetCursors(number, ModelCursor(name));
  for (std::string_view name : ModelCursorNames()) Screen->SetCursors(ModelCursorNumber(name), ModelCursor(name));
}

void DestroyCursors() {
  if (Loaded().empty()) return;
  // The screen must not keep a number for a cursor that is gone.
  for (const auto& [name, number] : kRegistered)
    if (Screen->Cursors(number) == ModelCursor(name)) {
      if (Screen->Cursor() == number) Screen->SetCursor(crDefault);
      Screen->SetCursors(number, nullptr);
    }
  for (std::string_view name : ModelCursorNames()) {
    const TCursor number = ModelCursorNumber(name);
    if (Screen->Cursors(number) != ModelCursor(name)) continue;
    if (Screen->Cursor() == number) Screen->SetCursor(crDefault);
    Screen->SetCursors(number, nullptr);
  }
  for (const TLoadedCursor& c : Loaded()) DestroyPictureCursor(c.handle);
  Loaded().clear();
}

HCURSOR ModelCursor(std::string_view name, int32_t copy) {
  for (const TLoadedCursor& c : Loaded())
    if (c.name == name && c.copy == copy) return c.handle;
  return nullptr;
}

TCursor ModelCursorNumber(std::string_view name) {
  for (const auto& [registered, number] : kRegistered)
    if (registered == name) return number;
  const std::vector<std::string_view>& names = ModelCursorNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return TCursor(kModelCursorNumbers + int32_t(i));
  return crDefault;
}
