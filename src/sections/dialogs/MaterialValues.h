// What the material properties dialog knows without a window: the order of
// its type and code lists, the design page of a type and code with the
// design values on it, the default colours of the types, the fields shown
// for a record and the record made from them, the order in which OK checks
// the fields, and the effective modulus of a Eurocode concrete.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/properties/MaterialRecords.h"

// The type list: steel, concrete, types 3 and 4, other.
constexpr int32_t kTypeItemCount = 5;
constexpr int32_t kTypeItemTexts[kTypeItemCount] = {4800, 4801, 4802, 4803, 4798};
// The item of a material type; -1 for a type outside 0 to 4.
int32_t TypeItemOf(int32_t type);
// The type of an item; `unchanged` for no item.
int32_t TypeOfItem(int32_t item, int32_t unchanged);

// The code list: every design code in slot order with the custom one last.
std::vector<int32_t> CodeListSlots();
// The list item whose slot holds a code number; a code number outside 0 to 8
// counts as slot 0.
int32_t CodeItemOfNumber(int32_t codeNumber);

// The design pages, in the notebook's order.
enum : int32_t {
  pAcel_Egyeb, pAcel_Magyar, pAcel_EC, pAcel_DIN, pAcel_Roman, pAcel_NEN,
  pBeton_Egyeb, pBeton_Magyar, pBeton_EC, pBeton_DIN, pBeton_Roman, pBeton_NEN,
  kMaterialPageCount
};
extern const char* const kMaterialPageNames[kMaterialPageCount];
// The page of a type item and a code number; -1 for none.
int32_t MaterialPage(int32_t typeItem, int32_t codeNumber);

struct TDesignField {
  const char* Control;
  int32_t Value;  // design value 1 to 10
  int32_t Label, Hint;
  const char* Quantity;
  bool AnyReal;  // entered as any real; still checked positive on OK
  int32_t Decimals;  // -1: as the quantity shows
};
// The fields of a page in its order (none for the pages without fields).
const std::vector<TDesignField>& PageFields(int32_t page);

// The strain limits of concrete, entered in per mille.
struct TStrainField {
  const char* Control;
  int32_t Value;
  const char* Picture;
};
extern const TStrainField kStrainFields[4];

// The stored colour of red, green and blue with the palette-relative flag;
// black is stored as 0.
int32_t PaletteColor(int32_t red, int32_t green, int32_t blue);
struct TMaterialColors {
  int32_t Fill, Contour;
};
TMaterialColors DefaultMaterialColors(int32_t type);

// The Eurocode page's defaults for a new choice of it.
constexpr double kDefaultGammaC = 1.5, kDefaultAlpha = 0.85, kDefaultPhiT = 2;

// The effective modulus Ecm / (1 + phi t) of a Eurocode concrete record, in
// the record's modulus unit; 0 unless it is a positive finite number.
double EffectiveConcreteModulus(const TMaterialRec& rec);

// What the dialog shows of a record.
struct TMaterialFields {
  int32_t TypeItem = -1;
  int32_t CodeItem = 0;
  std::string Standard, Name;
  double Ex = 0, Ey = 0;
  bool Isotropic = true;
  double Poisson = 0, Thermal = 0, Density = 0;
  int32_t Fill = 0, Contour = 0;
  std::array<double, 10> Design{};  // design values 1 to 10; strains as stored
};
TMaterialFields FieldsOfMaterial(const TMaterialRec& rec);
// Writes the fields into a record that starts as the one given to the
// dialog; the design values of the page (and the strains of a concrete page)
// only when a page is shown.
// codeText: the code list's text, the code name where the code has none.
void MaterialOfFields(const TMaterialFields& f, int32_t page, const std::string& codeText, TMaterialRec& rec);

// The first field that keeps OK from closing, by control name ("" for
// none): an empty name, a modulus that is not positive (Ey only when shown),
// a negative Poisson's ratio or thermal expansion, a density that is not
// positive, then each value of the shown page that is not positive.
std::string FirstInvalidField(const TMaterialFields& f, int32_t page, bool eyShown);
