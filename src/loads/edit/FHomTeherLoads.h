// Thermal loads on surface elements (kind 18) and domains (kind 28) in one
// load case: a reference temperature and the temperatures of the two faces.
// Membranes carry a uniform change only (both faces alike), plates a
// gradient about the reference, shells both. The values the surface thermal
// load dialog opens with, the survey of the selected elements and domains,
// the check of an OK and the step that writes the records; it runs without
// a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"

class TKorvDataBase;
class TChainFile;

constexpr uint8_t kSurfaceThermalKind = 18, kDomainThermalKind = 28;
// Field offsets of a surface thermal load record.
constexpr int kSurfThermalTref = 9, kSurfThermalTf = 13, kSurfThermalTa = 17, kSurfThermalPlane = 21;

// Bit k of a kind set: element kind k (domains bring kinds up to 7).
constexpr uint8_t kKindMembrane1 = 1u << 1, kKindMembrane2 = 1u << 2, kKindPlate = 1u << 3, kKindShell = 1u << 4;
inline bool MembranesOnly(uint8_t kinds) { return kinds != 0 && (kinds & ~(kKindMembrane1 | kKindMembrane2)) == 0; }
inline bool PlatesOnly(uint8_t kinds) { return kinds == kKindPlate; }
inline bool ShellsOnly(uint8_t kinds) { return kinds == kKindShell; }

struct TFHomTeherValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool TickAll = false;
  uint8_t KindSet = 0;
  float DefineValue = 0;  // every field: the model's last reference temperature
  // Tref, Tf, Ta; not known: the loads differ, the field opens empty.
  std::array<float, 3> ModifyValues{};
  std::array<bool, 3> ModifyValueKnown{};
  std::vector<float> List;  // every field's values
  std::string Caption;      // empty: the dialog's own

  // --- Read back from the dialog on OK: an empty field reads 0 ---
  std::array<float, 3> Values{};
  std::array<bool, 3> Filled{};
  std::array<bool, 3> Ticked{};
};

struct TFHomTeherSurvey {
  uint8_t KindSet = 0;
  int64_t CountedElements = 0;
  int64_t LoadCount = 0;
  bool SomeUnloaded = false;
  std::array<TMergedFloat, 3> Value;  // Tref, Tf, Ta
};

struct TFHomTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  int32_t DomainCount = 0;
  std::string StepText;
};

// Bits of the temperatures an OK writes.
constexpr uint32_t kWriteSurfTref = 1, kWriteSurfTf = 2, kWriteSurfTa = 4, kWriteSurfAll = 7;

class TFHomTeherLoads {
 public:
  TFHomTeherLoads(TKorvDataBase& db, int32_t loadCase);
  ~TFHomTeherLoads();
  TFHomTeherLoads(const TFHomTeherLoads&) = delete;
  TFHomTeherLoads& operator=(const TFHomTeherLoads&) = delete;

  // Entry i: the thermal loads of surface element i (domain i) in the case.
  TChainFile& LoadChain();
  TChainFile& DomainLoads();
  bool IsSelectedElement(int64_t surface) const;
  bool IsSelectedDomain(int64_t domain) const;
  int64_t SelectedCount() const;

  void CollectValueLists(TFHomTeherValues& v) const;
  void SurveySelection();
  const TFHomTeherSurvey& Survey() const { return survey_; }
  void ConfigureValues(TFHomTeherValues& v) const;
  void SetCaption(TFHomTeherValues& v) const;

  TTeherRec NewValues(const TFHomTeherValues& v, uint32_t& mask) const;
  std::string CheckModify(const TFHomTeherValues& v);
  TFHomTeherApplied ApplyLoads(const TFHomTeherValues& v);
  // Tref, Tf and Ta of the first thermal load of a picked element (kind 4)
  // or domain (kinds 5, 6); false when it has none or cannot carry one.
  bool PickedValues(int32_t index, uint8_t pickedKind, std::array<float, 3>& values);

 private:
  struct TNotes {
    std::array<bool, 3> Changed{};  // Tref, Tf, Ta
  };
  bool ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, uint8_t kind, bool keepReference, TNotes& notes);
  std::string StepText(const TTeherRec& n, bool define, const TNotes& notes, int32_t written, int32_t domains) const;

  TKorvDataBase& db_;
  int32_t case_;
  std::unique_ptr<TChainFile> chain_, domainChain_;
  TFHomTeherSurvey survey_;
};
