#include "sections/dialogs/MaterialValues.h"

#include <cmath>

#include "foundation/stores/PackedField.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/NationalCodes.h"

namespace {

const char* const S = "LIMITSTRESS";

}  // namespace

const char* const kMaterialPageNames[kMaterialPageCount] = {
    "pAcel_Egyeb", "pAcel_Magyar", "pAcel_EC", "pAcel_DIN", "pAcel_Roman", "pAcel_NEN",
    "pBeton_Egyeb", "pBeton_Magyar", "pBeton_EC", "pBeton_DIN", "pBeton_Roman", "pBeton_NEN"};

const TStrainField kStrainFields[4] = {{"teEpsT", 3, "EPS_TEGLALAP"},
                                       {"teEpsL", 4, "EPS_BILINEARIS"},
                                       {"teEpsP", 5, "EPS_PARABOLIKUS"},
                                       {"teEpsBH", 6, ""}};

int32_t TypeItemOf(int32_t type) {
  if (type >= 1 && type <= 4) return type - 1;
  return type == 0 ? 4 : -1;
}

int32_t TypeOfItem(int32_t item, int32_t unchanged) {
  if (item >= 0 && item <= 3) return item + 1;
  return item == 4 ? 0 : unchanged;
}

std::vector<int32_t> CodeListSlots() { return {0, 1, 2, 3, 4, 6, 7, 8, dcCustom}; }

int32_t CodeItemOfNumber(int32_t codeNumber) {
  const int32_t slot = codeNumber >= 0 && codeNumber < kDesignCodeCount ? SlotOfCodeNumber(codeNumber) : 0;
  const std::vector<int32_t> slots = CodeListSlots();
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i] == slot) return int32_t(i);
  return 0;
}

int32_t MaterialPage(int32_t typeItem, int32_t codeNumber) {
  if (typeItem == 0) switch (codeNumber) {
      case 1: return pAcel_Magyar;
      case 2: return pAcel_EC;
      case 4: return pAcel_Roman;
      case 5: return pAcel_NEN;
      default: return -1;
    }
  if (typeItem == 1 && codeNumber >= 1 && codeNumber <= 5) return pBeton_Egyeb + codeNumber;
  return -1;
}

const std::vector<TDesignField>& PageFields(int32_t page) {
  static const std::vector<TDesignField> none;
  static const std::vector<TDesignField> pages[kMaterialPageCount] = {
      {},
      {{"teHuNyoMSZ", 1, 4817, 4816, S, false, -1},
       {"tePalastMSZ", 3, 4821, 4820, S, false, -1},
       {"teKarcsuMSZ", 4, 4823, 4822, S, false, -1}},
      {{"teFolyEC", 1, 4809, 4808, S, false, -1},
       {"teFolyEC40", 3, 4813, 4812, S, false, -1},
       {"teTorEC", 2, 4811, 4814, S, false, -1},
       {"teTorEC40", 4, 4815, 4810, S, false, -1}},
      {},
      {{"teRcSTAS", 4, 4824, 4822, S, false, -1}, {"teRSTAS", 2, 4825, 4818, S, false, -1}},
      {{"tefydNEN", 1, 4859, 4808, S, false, -1},
       {"tefyd40NEN", 3, 4861, 4812, S, false, -1},
       {"tefytNEN", 2, 4860, 4814, S, false, -1},
       {"tefyt40NEN", 4, 4862, 4810, S, false, -1}},
      {},
      {{"teBeNyM", 1, 4252, 4243, S, false, -1}, {"teBeHuM", 2, 4256, 4244, S, false, -1}},
      {{"teBefckEC", 7, 4840, 4839, S, false, -1},
       {"teBeGammacEC", 8, 4842, 4841, "SAFETYFACTOR", false, -1},
       {"teBeAlfaEC", 9, 4844, 4843, "COMPSTRREDFACTOR", true, -1},
       {"teBeFiTEC", 10, 4846, 4845, "CREEPING", true, -1}},
      {{"teBeNyD", 1, 4255, 4243, S, false, -1}, {"teBeHuD", 2, 4259, 4244, S, false, -1}},
      {{"teBeNyRo", 1, 4253, 4243, S, false, -1},
       {"teBeHuRo", 2, 4257, 4244, S, false, -1},
       {"teFi", 7, 4260, 4261, "CREEPING", true, 3}},
      {{"tefckNEN", 7, 4848, 4847, S, false, -1}, {"teFiMax", 10, 4858, 4857, "CREEPING", false, -1}},
  };
  return page >= 0 && page < kMaterialPageCount ? pages[page] : none;
}

int32_t PaletteColor(int32_t red, int32_t green, int32_t blue) {
  if (red == 0 && green == 0 && blue == 0) return 0;
  return 33554432 + 65536 * blue + 256 * green + red;
}

TMaterialColors DefaultMaterialColors(int32_t type) {
  switch (type) {
    case 1: return {PaletteColor(182, 36, 85), PaletteColor(0, 0, 85)};
    case 2: return {PaletteColor(182, 182, 170), 0};
    case 3: return {PaletteColor(182, 109, 0), PaletteColor(72, 36, 0)};
    case 4: return {PaletteColor(182, 218, 255), PaletteColor(72, 72, 85)};
    default: return {PaletteColor(0, 145, 170), 0};
  }
}

double EffectiveConcreteModulus(const TMaterialRec& rec) {
  TEC2ConcreteValues v{};
  GetEC2ConcreteValues(rec, v);
  // phi t of -1 divides by zero, a negative fck takes the root of a negative
  // number: neither is a modulus.
  return std::isfinite(v.EcEff) && v.EcEff > 0 ? v.EcEff : 0;
}

TMaterialFields FieldsOfMaterial(const TMaterialRec& rec) {
  TMaterialFields f;
  f.TypeItem = TypeItemOf(Val(rec.Kind));
  f.CodeItem = CodeItemOfNumber(Val(rec.Standard));
  f.Standard = rec.FreeDesignation.Get();
  f.Name = rec.Name.Get();
  f.Ex = Val(rec.Ex);
  f.Ey = Val(rec.Ey) == 0 ? f.Ex : Val(rec.Ey);
  f.Isotropic = f.Ey == f.Ex;
  f.Poisson = Val(rec.Poisson);
  f.Thermal = Val(rec.AlphaT);
  f.Density = Val(rec.Density);
  f.Fill = Val(rec.FillColor);
  f.Contour = Val(rec.OutlineColor);
  for (size_t k = 0; k < 10; ++k) f.Design[k] = Val(rec.Design[k]);
  return f;
}

void MaterialOfFields(const TMaterialFields& f, int32_t page, const std::string& codeText, TMaterialRec& rec) {
  rec.Kind = TypeOfItem(f.TypeItem, Val(rec.Kind));
  const std::vector<int32_t> slots = CodeListSlots();
  const int32_t code =
      f.CodeItem >= 0 && f.CodeItem < int32_t(slots.size()) ? MaterialCodeNumber(slots[size_t(f.CodeItem)]) : 0;
  rec.Standard = code;
  rec.Designation.Set(CodeLongNameOfNumber(code, codeText).substr(0, 15));
  rec.FreeDesignation.Set(f.Standard.substr(0, 20));
  rec.Name.Set(f.Name.substr(0, 15));
  rec.Ex = f.Ex;
  rec.Ey = f.Isotropic ? f.Ex : f.Ey;
  rec.Poisson = f.Poisson;
  rec.AlphaT = f.Thermal;
  rec.Density = f.Density;
  rec.FillColor = f.Fill;
  rec.OutlineColor = f.Contour;
  if (page < 0) return;
  for (const TDesignField& d : PageFields(page)) rec.Design[d.Value - 1] = f.Design[size_t(d.Value - 1)];
  if (page >= pBeton_Egyeb)
    for (const TStrainField& s : kStrainFields) rec.Design[s.Value - 1] = f.Design[size_t(s.Value - 1)];
}

std::string FirstInvalidField(const TMaterialFields& f, int32_t page, bool eyShown) {
  // Written so that a value that is no number fails too.
  if (f.Name.empty()) return "teNev";
  if (!(f.Ex > 0)) return "teEx";
  if (eyShown && !(f.Ey > 0)) return "teEy";
  if (!(f.Poisson >= 0)) return "tePoisson";
  if (!(f.Thermal >= 0)) return "teHotag";
  if (!(f.Density > 0)) return "teSuruseg";
  for (const TDesignField& d : PageFields(page))
    if (!(f.Design[size_t(d.Value - 1)] > 0)) return d.Control;
  return "";
}
