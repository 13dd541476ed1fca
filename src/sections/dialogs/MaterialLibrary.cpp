#include "sections/dialogs/MaterialLibrary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"

namespace {

int32_t KindOfKey(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return k;
  return 0;
}

int64_t FileSize(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return -1;
  const auto size = std::filesystem::file_size(fileName, ec);
  return ec ? -1 : int64_t(size);
}

// "text [unit]|value"; the bracket only for a quantity with a unit name.
std::string Row(int32_t text, const char* quantity, double value, const char* between = "") {
  const TMertekObj* q = GetQuantityObject(KindOfKey(quantity));
  std::string label = ProgramText(text) + between;
  const std::string unit = q ? q->GetUnitName() : std::string();
  if (!unit.empty()) label += " [" + unit + "]";
  return label + "|" + (q ? q->FormatValue(value, false) : std::to_string(value));
}

struct TDesignRow {
  int32_t text;
  int32_t value;  // design value 1..10
  const char* quantity;
  const char* between;
};

// The design rows of a code number (1 to 5) and a type (steel, concrete).
std::vector<TDesignRow> DesignRows(int32_t code, int32_t type) {
  static const char* const S = "LIMITSTRESS";
  static const char* const v40 = " (v>40)";
  if (type == mkSteel) switch (code) {
      case 1: return {{4817, 1, S, ""}, {4821, 3, S, ""}, {4823, 4, S, ""}};
      case 2: return {{4809, 1, S, ""}, {4811, 2, S, ""}, {4813, 3, S, v40}, {4815, 4, S, v40}};
      case 4: return {{4824, 4, S, ""}, {4825, 2, S, ""}};
      case 5: return {{4859, 1, S, ""}, {4860, 2, S, ""}, {4861, 3, S, v40}, {4862, 4, S, v40}};
      default: return {};
    }
  if (type == mkConcrete) switch (code) {
      case 1: return {{4252, 1, S, ""}, {4256, 2, S, ""}};
      case 2:
        return {{4840, 7, S, ""}, {4842, 8, "SAFETYFACTOR", ""}, {4844, 9, "COMPSTRREDFACTOR", ""},
                {4846, 10, "CREEPING", ""}};
      case 3: return {{4255, 1, S, ""}, {4259, 2, S, ""}};
      case 4: return {{4253, 1, S, ""}, {4257, 2, S, ""}, {4260, 7, "CREEPING", ""}};
      case 5: return {{4848, 7, S, ""}, {4858, 10, "CREEPING", ""}};
      default: return {};
    }
  return {};
}

}  // namespace

bool LibraryFileUsable(int32_t code, const std::string& fileName) {
  if (FileSize(fileName) >= kMaterialRecordSize) return true;
  // The file's name says which library; the folder it was looked for in is the program's.
  if (code != 0)
    ShowError(ProgramText(kTextMaterialLibraryTitle) + "|" +
              Format(ProgramText(kTextMaterialLibraryMissing), NameAfterLastBackslash(fileName)));
  return false;
}

bool ReadMaterialLibrary(const std::string& fileName, int32_t code, TMaterialLibrary& library) {
  library.Code = code;
  library.Records.clear();
  const int64_t size = FileSize(fileName);
  // Only a plain file is read: opening a pipe would wait for a writer.
  if (!sys::FileExists(fileName)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (size < 0 || !in) return false;
  const int64_t count = size / kMaterialRecordSize;
  library.Records.resize(size_t(count));
  if (count > 0 && !in.read(reinterpret_cast<char*>(library.Records.data()), std::streamsize(count * kMaterialRecordSize))) {
    library.Records.clear();
    return false;
  }
  if (const int64_t tail = size - count * kMaterialRecordSize; tail != 0)
    ShowError(ProgramText(kTextMaterialLibraryTitle) + "|" +
              Format(ProgramText(kTextMaterialLibraryTail), NameAfterLastBackslash(fileName), int32_t(tail)));
  return true;
}

std::vector<std::string> StandardNamesOf(const TMaterialLibrary& library) {
  std::vector<std::string> names;
  for (const TMaterialRec& r : library.Records) {
    if (Val(r.Standard) != library.Code) continue;
    const std::string name = r.FreeDesignation.Get();
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::vector<size_t> MaterialsOfNode(const TMaterialLibrary& library, const std::string& standard, bool codeNode) {
  std::vector<size_t> out;
  for (size_t i = 0; i < library.Records.size(); ++i)
    if (codeNode || library.Records[i].FreeDesignation.Get() == standard) out.push_back(i);
  return out;
}

std::string MaterialTypeName(int32_t type) {
  static const int32_t texts[] = {4798, 4800, 4801, 4802, 4803};
  return type >= 0 && type <= 4 ? ProgramText(texts[type]) : std::string();
}

bool IsIsotropic(const TMaterialRec& rec) {
  const double ex = Val(rec.Ex), ey = Val(rec.Ey);
  return ey == 0 || ey == ex;
}

std::vector<std::string> MaterialPropertyRows(const TMaterialRec& rec) {
  std::vector<std::string> rows;
  rows.push_back(ProgramText(230) + "|" + MaterialTypeName(Val(rec.Kind)));
  const bool isotropic = IsIsotropic(rec);
  rows.push_back("\u2014\u2014\u2014\u2014\u2014|" + ProgramText(isotropic ? 4864 : 4865));
  if (isotropic) {
    rows.push_back(Row(4830, "YOUNG", Val(rec.Ex)));
  } else {
    rows.push_back(Row(4831, "YOUNG", Val(rec.Ex)));
    rows.push_back(Row(4832, "YOUNG", Val(rec.Ey)));
  }
  rows.push_back(Row(4833, "POISSON", Val(rec.Poisson)));
  rows.push_back(Row(4834, "THERMALEXP", Val(rec.AlphaT)));
  rows.push_back(Row(4835, "DENSITY", Val(rec.Density)));
  for (const TDesignRow& d : DesignRows(Val(rec.Standard), Val(rec.Kind)))
    rows.push_back(Row(d.text, d.quantity, Val(rec.Design[d.value - 1]), d.between));
  return rows;
}
