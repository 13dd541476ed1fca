// Any typed line is read as a number list, a combination or a font text
// without reading past it or writing outside the arrays: a list is answered
// with count + 1 elements, terms only touch the cases of the array, and a
// font read back and written again keeps its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/FloatText.h"
#include "foundation/text/FontText.h"
#include "ui/main/NumberLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the reader and the decimal separator.
  const uint8_t choice = data[0];
  SetDecimalSeparator(choice & 4 ? ',' : '.');
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (choice & 3) {
    case 0: {
      std::vector<int32_t> v;
      ParseIntList(text, v);
      if (v.empty() || v.size() > text.size() / 2 + 2) std::abort();
      break;
    }
    case 1: {
      std::vector<double> v;
      ParseFloatList(text, v);
      if (v.empty() || v.size() > text.size() / 2 + 2) std::abort();
      break;
    }
    case 2: {
      std::vector<double> f(5, 0.0);
      ParseCombinationTerms(text, f);
      if (f.size() != 5 || f[0] != 0.0) std::abort();
      break;
    }
    default: {
      TFontDef def{}, font{};
      def.Name.Set("Arial");
      TextToFontDef(text, def, font);
      // A blank name is written empty and read as the default's: from the
      // second writing on, the text stays the same.
      std::string once, twice, thrice;
      FontDefToText(font, once);
      TFontDef again{};
      TextToFontDef(once, def, again);
      FontDefToText(again, twice);
      TextToFontDef(twice, def, again);
      FontDefToText(again, thrice);
      if (twice != thrice) std::abort();
      break;
    }
  }
  return 0;
}
