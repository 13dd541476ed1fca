#include "files/versions/VersionTexts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "files/VersionSteps.h"
#include "foundation/stores/PackedFile.h"
#include "platform/system/SysCodePage.h"

namespace vtexts {

namespace {

// Fields both layouts hold under the same ids.
const TTextField kCommon[] = {
    {349, 142, 0, 70}, {349, 142, 71, 70},                      // project texts
    {547, 333, 4, 15}, {547, 333, 20, 20}, {547, 333, 45, 15},  // material designations and name
    {440, 459, 0, 15},                                          // load case
    {457, 63, 0, 12},                                           // load group
    {334, 28, 8, 18},                                           // section lines
    {464, 48, 4, 32},                                           // layers
};

std::vector<TTextField> With(std::initializer_list<TTextField> own) {
  std::vector<TTextField> fields(std::begin(kCommon), std::end(kCommon));
  fields.insert(fields.end(), own);
  return fields;
}

}  // namespace

const std::vector<TTextField>& SixTextFields() {
  // Labels, cross-sections, design members, the name table, perspectives and
  // views under their 6.0 ids; the last two also in the form the second stage
  // gives them, which some 6.x files already hold.
  static const std::vector<TTextField> fields =
      With({{332, 28, 8, 18}, {485, 306, 0, 18}, {465, 60, 8, 18}, {401, 35, 2, 32}, {415, 89, 0, 12},
            {564, 89, 0, 12}, {477, 26973, 153, 12}, {565, 26973, 153, 12}});
  return fields;
}

const std::vector<TTextField>& CurrentTextFields() {
  // The rebar table is new: 6.x files do not have it, and what the second
  // stage takes from the libraries is UTF-8 already.
  static const std::vector<TTextField> fields =
      With({{610, 90, 8, 32}, {617, 306, 0, 18}, {555, 59, 8, 18}, {556, 48, 7, 32}, {601, 89, 0, 12},
            {616, 27101, 153, 12}, {552, 76, 4, 15}});
  return fields;
}

namespace {

// The longest start of a UTF-8 text of at most max bytes that ends on a
// character boundary.
size_t Utf8Cut(const std::string& text, size_t max) {
  if (text.size() <= max) return text.size();
  size_t cut = max;
  while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// Rewrites every text field of the table with convert; answers whether
// convert reported a loss for any, and adds the block of each such field to
// lostBlocks once.
template <class TConvert>
bool Rewrite(TPackedFile& m, const std::vector<TTextField>& fields, bool toUtf8, const TConvert& convert,
             std::vector<uint16_t>* lostBlocks = nullptr) {
  bool lost = false;
  for (const TTextField& f : fields) {
    if (m.GetBlockRecordCount(f.block, f.recordSize) < 1) continue;
    vsteps::TRecordTable table(m, f.block, f.recordSize);
    bool changed = false, fieldLost = false;
    for (int64_t i = 1; i <= table.Count(); ++i) {
      uint8_t* at = table.At(i, "record") + f.offset;
      const size_t n = std::min<size_t>(at[0], size_t(f.max));
      const std::string_view old(reinterpret_cast<const char*>(at + 1), n);
      std::string text = convert(old, fieldLost);
      text.resize(toUtf8 ? Utf8Cut(text, size_t(f.max)) : std::min(text.size(), size_t(f.max)));
      if (text == old && n == at[0]) continue;
      at[0] = uint8_t(text.size());
      std::memcpy(at + 1, text.data(), text.size());
      std::memset(at + 1 + text.size(), 0, size_t(f.max) - text.size());
      changed = true;
    }
    if (changed) table.Save(m, f.block);
    if (!fieldLost) continue;
    lost = true;
    if (lostBlocks && std::find(lostBlocks->begin(), lostBlocks->end(), f.block) == lostBlocks->end())
      lostBlocks->push_back(f.block);
  }
  return lost;
}

}  // namespace

void TextsToUtf8(TPackedFile& m) {
  Rewrite(m, SixTextFields(), true, [](std::string_view old, bool&) { return sys::CodePageToUtf8(old, kOldCodePage); });
}

bool TextsToCodePage(TPackedFile& m, std::vector<uint16_t>* lostBlocks) {
  return Rewrite(
      m, CurrentTextFields(), false,
      [](std::string_view text, bool& lost) {
        std::string bytes = sys::Utf8ToCodePage(text, kOldCodePage, '?');
        // A '?' that was not in the text stands for a character the code page
        // lacks.
        if (std::count(bytes.begin(), bytes.end(), '?') > std::count(text.begin(), text.end(), '?')) lost = true;
        return bytes;
      },
      lostBlocks);
}

}  // namespace vtexts
