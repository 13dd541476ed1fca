// The DXF layer set: the 90 layers of the drawn kinds, then the background layers.
#include "graphics/drawing/DxfLayers.h"

#include <cstddef>
#include <cstdint>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"

namespace {

// Document texts and colour entries of styles 1 to 90; colour -1 is the fixed value 101 (dark red).
constexpr int32_t kLayerColours[90] = {
    5,  7,  9,  67, 67, 67, 10, 10, 14, 14, 15,  15,  19, 11, 11, 12, 12, 67,  28,  11,  12,  15,  67,
    67, 67, 29, 30, 29, 30, 32, 36, 38, 40, 43,  45,  44, 46, 47, 42, 50, 40,  43,  40,  62,  -1,  26,
    66, 18, 9,  79, 86, 85, 89, 88, 88, 91, 67,  16,  17, 16, 17, 16, 17, 81,  88,  89,  88,  89,  88,
    93, 94, 88, 95, 88, 88, 91, 33, 97, 105, 108, 108, 67, 108, 108, 108, 108, 110, 111, 26, 11};
// Texts of styles 83 to 90, indexed by style - 83. Entries repeat: styles 83 and 85 both use 1029,
// so the second one gets its own layer name from UniqueLayerName.
constexpr int32_t kLateTexts[8] = {1029, 1030, 1029, 1030, 1031, 1032, 1033, 1034};
constexpr TColor kFixedLayerColour = 101;

// Style 1 gives text 930, style 82 gives 1011 and style 83 switches to the table with 1029. The
// table ends at style 90, so a larger style must not be passed.
int32_t LayerText(int32_t style) { return style <= 82 ? 929 + style : kLateTexts[style - 83]; }

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string LayerNamePart(const std::string& text) { return text.substr(0, text.find('|')); }

// "Wall_9" becomes "Wall_10" and "Wall_007" becomes "Wall_8". With nothing or a non-digit after
// the last underscore a new suffix is appended: "Wall_" becomes "Wall__1".
std::string NextLayerName(const std::string& name) {
  const size_t bar = name.rfind('_');
  if (bar == std::string::npos || !AllDigits(name.substr(bar + 1))) return name + "_1";
  std::string digits = name.substr(bar + 1);
  // n + 1 in decimal: without the leading zeros of n.
  const size_t lead = digits.find_first_not_of('0');
  // A number of zeros alone keeps one of them, so "000" counts up to "1".
  digits.erase(0, lead == std::string::npos ? digits.size() - 1 : lead);
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  // The carry ran through all digits, as in "99" to "00", so a leading 1 makes "100". Otherwise
  // the digit before the nines goes up: "199" to "200".
  if (i == 0) digits.insert(digits.begin(), '1');
  else ++digits[i - 1];
  return name.substr(0, bar + 1) + digits;
}

// The loop ends because the counted number keeps growing while the taken set is finite.
std::string UniqueLayerName(const std::string& text, const std::set<std::string>& taken) {
  std::string name = LayerNamePart(text);
  // Names from read DXF files may hold anything; a control character would break the group codes we write.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  while (taken.count(name)) name = NextLayerName(name);
  return name;
}

void DefineDxfLayers(TStdDrawing& drawing, TPaintDevice& device) {
  // Layer "0" is reserved from the start; a text "0" becomes "0_1".
  std::set<std::string> taken = {"0"};
  // The order of the calls sets the style numbers, so the 90 fixed layers must be added before the
  // background layers.
  auto add = [&](const std::string& text, TColor colour, uint8_t penStyle) {
    const std::string name = UniqueLayerName(text, taken);
    device.AddStyle(name, colour, penStyle);
    taken.insert(name);
  };
  for (int32_t style = 1; style <= 90; ++style) {
    const int32_t c = kLayerColours[style - 1];
    add(DocumentText(LayerText(style)), c < 0 ? kFixedLayerColour : DrawColor(c), 0);
  }
  TKorvDataBase* db = drawing.View ? drawing.View->DrawModel() : nullptr;
  if (!db) return;
  TGeomList& background = db->Background();
  TDXFFileList& files = background.DXFFiles();
  for (int32_t f = 0; f < files.Count(); ++f) {
    const TDXFFileRec* file = files.GetItem(f);
    if (!file) continue;
    for (int64_t k = 1; k <= file->Layers.Count(); ++k) {
      TLayerRec layer{};
      // A layer that cannot be read adds no style, so the later ones move up without a gap.
      if (!background.Layers().GetLayer(file->Layers.GetValue(k), layer)) continue;
      add(layer.Name.Get(), TColor(device.StyleColorNumber(int64_t(layer.Color))), layer.PenStyle);
    }
  }
}
