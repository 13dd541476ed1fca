// The program's own quantity classes (unit names from the document text
// table, so printed reports follow the document language), the composed
// quantities (force per area, moment per length, ...), and the one global
// quantity object per quantity kind with the operations that put a unit
// system into force.
#pragma once

#include "foundation/settings/Mertek.h"

#include <cstdint>
#include <memory>
#include <string>

// ---- Simple quantities named from the document text table ----------------

class TKvHosszMertek : public THosszMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvTeruletMertek : public TTeruletMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvTerfogatMertek : public TTerfogatMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

// Length to the 4th: the area factor squared.
class TKvInerciaMertek : public TKvTeruletMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Length to the 6th: the area factor cubed.
class TKvTrzInerciaMertek : public TKvTeruletMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

class TKvSzogMertek : public TSzogMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvTomegMertek : public TTomegMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvEroMertek : public TEroMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvHoMertek : public THoMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

// A temperature difference: the factor 1.8 alone, no offset.
class TKvHovaltMertek : public THoMertek {
 public:
  double Convert(int32_t from, int32_t to, double x) const override;
};

// A coefficient per degree: the factor 1.8 the other way; "1/" + the degree.
class TKvHotagMertek : public THoMertek {
 public:
  double Convert(int32_t from, int32_t to, double x) const override;
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvIdoMertek : public TIdoMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

class TKvFrekvMertek : public TFrekvMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
};

// ---- Composed quantities ---------------------------------------------------

// Unit k of a composed quantity is the pair (i, j) of a first-part and a
// second-part unit: all second-part units for the first first-part unit,
// then for the second, and so on. The parts belong to the object alone.
class TKvComposedMertek : public TMertekObj {
 public:
  TKvComposedMertek(std::unique_ptr<TMertekObj> first, std::unique_ptr<TMertekObj> second, int32_t extraUnits = 0);

  virtual void SplitUnit(int32_t k, int32_t& i, int32_t& j) const;
  std::string GetUnitNameOf(int32_t unit) const override;  // name(i) "/" name(j)
  double GetFactor(int32_t unit) const override;           // f(i) / g(j)
  bool IsMetricUnit(int32_t unit) const override;           // both parts metric
  bool IsImperialUnit(int32_t unit) const override;         // both parts imperial

  const std::unique_ptr<TMertekObj> FirstPart;
  const std::unique_ptr<TMertekObj> SecondPart;

 protected:
  bool InRange(int32_t k) const { return k >= 1 && k <= UnitCount; }
};

// Density ("sűrűség"): mass per volume.
class TKvSurusegMertek : public TKvComposedMertek {
 public:
  TKvSurusegMertek();
};

// Weight per running metre ("folyóméter súly"): mass per length.
class TKvFmSulyMertek : public TKvComposedMertek {
 public:
  TKvFmSulyMertek();
};

// Force times length: kNm, kips-ft (a hyphen between imperial parts).
class TKvNyomatekMertek : public TKvComposedMertek {
 public:
  TKvNyomatekMertek();
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Line load ("vonal teher"): force per length.
class TKvThrVonalEroMertek : public TKvComposedMertek {
 public:
  TKvThrVonalEroMertek();
};

// Line moment load: moment per length.
class TKvThrVonalNyomMertek : public TKvComposedMertek {
 public:
  TKvThrVonalNyomMertek();
};

// Force per area, with kips and pound-force per square inch as units 43, 44.
class TKvThrFeluletMertek : public TKvComposedMertek {
 public:
  TKvThrFeluletMertek();
  void SplitUnit(int32_t k, int32_t& i, int32_t& j) const override;
  std::string GetUnitNameOf(int32_t unit) const override;
  const int32_t KipsPerSqInUnit;
  const int32_t LbfPerSqInUnit;
};

// Rotational stiffness ("forgási merevség"): moment per angle.
class TKvForgMerevsegMertek : public TKvComposedMertek {
 public:
  TKvForgMerevsegMertek();
};

// Line support stiffness ("vonal támasz"): force per length, per length.
class TKvVonTamMertek : public TKvComposedMertek {
 public:
  TKvVonTamMertek();
};

// Rotational line support stiffness: rotational stiffness per length.
class TKvVonTamForgMertek : public TKvComposedMertek {
 public:
  TKvVonTamForgMertek();
};

// Surface support stiffness ("felület támasz"): force per length, per area.
class TKvFelTamMertek : public TKvComposedMertek {
 public:
  TKvFelTamMertek();
};

// Angular frequency ("körfrekvencia"): angle per time.
class TKvKorFrekvMertek : public TKvComposedMertek {
 public:
  TKvKorFrekvMertek();
};

// Length per time squared.
class TKvGravMertek : public TKvComposedMertek {
 public:
  TKvGravMertek();
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Velocity ("sebesség"): length per time.
class TKvSebessegMertek : public TKvComposedMertek {
 public:
  TKvSebessegMertek();
};

// Amount of reinforcement ("vasmennyiség"): area per length.
class TKvVasMennyMertek : public TKvComposedMertek {
 public:
  TKvVasMennyMertek();
};

// ---- Global objects --------------------------------------------------------

// Creates the margins unit object and the 73 global objects (start-up);
// FreeQuantityObjects frees them (shut-down).
void CreateQuantityObjects();
void FreeQuantityObjects();

// The page margins unit: a length in millimetres, set up from the settings
// and never changed by unit systems; none before start-up.
TMertekObj* MarginsUnit();

// The global object of kind n; none outside 1-73 or before start-up.
TMertekObj* GetQuantityObject(int32_t kind);

// The quantities of dimension lines, made on first use: lengths and levels
// stored in metres, angles in degrees; the units dialog's dimension page
// sets how they are shown.
TMertekObj& DimensionLengthQuantity();
TMertekObj& DimensionAngleQuantity();
TMertekObj& LevelQuantity();

// Applies CurrentUnits (DefaultUnits where a kind is not set) to kind n's
// object with the given internal unit and exponent digits (-1: 5).
void SetupQuantity(int32_t kind, int32_t baseUnit, int32_t exponentDigits);
void ApplyUnitSystem();
