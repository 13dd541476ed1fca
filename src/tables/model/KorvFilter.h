// The element filter of the model tables: which bars, trusses, ribs, surface
// elements, domains and steel design members the filtered tables list. It
// joins a starting set (whole structure, current part of the active view,
// selected elements) with property criteria (ticked materials and sections,
// a length range, a thickness range). The model database owns the one of the
// open model; it is never saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "model/core/ElementFilter.h"

class TKorvDataBase;
class TSwapLong;

// What the filter asks of the active view; an adapter over the real view
// serves the program, a fake serves the tests.
class TFilterView {
 public:
  virtual ~TFilterView() = default;
  // Display switch 3: the view shows only its current parts.
  virtual bool PartsDisplay() const = 0;
  // Shown in the current part (always true while the parts display is off).
  virtual bool NodeShown(int64_t node) const = 0;
  virtual bool LineShown(int64_t line) const = 0;
  virtual bool SurfaceShown(int64_t surface) const = 0;
  virtual bool DomainShown(int64_t domain) const = 0;
  virtual bool InterfaceShown(int64_t) const { return true; }
  // The view's change dispatcher with the parts kind: brings the part flags
  // up to date.
  virtual void UpdatePartFlags() = 0;
};

// The active view of the program's model view desktop; with no desktop or
// no view, everything counts as shown.
TFilterView& ActiveFilterView();

// Starting sets.
enum TStartingSet : uint8_t { ssWhole = 0, ssCurrentPart = 1, ssSelected = 2 };
// Families for ApplyCriteria.
constexpr uint8_t kFamilyLines = 1, kFamilySurfaces = 2;

class TKorvFilter : public TElementFilter {
 public:
  // db: the model the filter works on (not owned); view: null for the
  // active view of the desktop.
  explicit TKorvFilter(TKorvDataBase* db, TFilterView* view = nullptr);
  ~TKorvFilter() override;

  // --- the element filter as the model sees it ---
  void SelectAll() override;
  void SetObjectKinds(const TObjKindSet& kinds) override;
  bool LineIncluded(int64_t line) const override { return At(lineIncluded_, line); }
  bool SurfaceIncluded(int64_t surface) const override { return At(surfaceIncluded_, surface); }
  bool DomainIncluded(int64_t domain) const override { return At(domainIncluded_, domain); }
  bool MemberIncluded(int64_t member) const override { return At(memberIncluded_, member); }

  // --- settings ---
  void SetStartingSet(uint8_t set) { StartingSet = set; }
  // The default starting set from the active view: selected elements of
  // the filter's kinds, else the current part when the parts display is on,
  // else the whole structure.
  void InitStartingSet();
  void SetMemberMode(bool on) { MemberMode = on; }
  // Starting set, inclusion arrays, extremes and present materials and
  // sections; resetRanges sets the length and thickness ranges to the
  // extremes.
  void Rebuild(bool resetRanges);
  // The criteria over the starting set of the families (kFamily...);
  // answers MatchCount.
  int32_t ApplyCriteria(uint8_t families);
  void ResetRange();

  // --- row lists: rows emptied and refilled in ascending order ---
  void GetLineRows(TSwapLong& rows, uint16_t kinds, std::string& note, uint8_t& startingSet);
  void GetSurfaceRows(TSwapLong& rows, uint8_t kinds, std::string& note, uint8_t& startingSet);
  void GetDomainRows(TSwapLong& rows, uint8_t kinds, std::string& note, uint8_t& startingSet);
  void GetMemberRows(TSwapLong& rows, uint16_t kinds, std::string& note, uint8_t& startingSet);

  // --- the material and section ticks (index: number - 1) ---
  bool NoMaterialChecked() const { return NoneChecked(MaterialPresent, MaterialChecked); }
  bool NoSectionChecked() const { return NoneChecked(SectionPresent, SectionChecked); }
  bool MaterialsUniform() const { return Uniform(MaterialPresent, MaterialChecked); }
  bool SectionsUniform() const { return Uniform(SectionPresent, SectionChecked); }
  void CheckAllMaterials() { CheckAll(MaterialPresent, MaterialChecked); }
  void CheckAllSections() { CheckAll(SectionPresent, SectionChecked); }
  void ClearMaterialChecks() { MaterialChecked.assign(MaterialChecked.size(), false); }
  void ClearSectionChecks() { SectionChecked.assign(SectionChecked.size(), false); }
  void CollectMaterials();
  void CollectSections();

  // --- other queries ---
  // The histogram bin (0..99) of a length against the longest one.
  int32_t HistogramBin(double length) const;
  bool InRange(float value, float low, float high) const;
  // Bit k (1..4): the model has a surface element of kind k.
  uint8_t SurfaceKindsPresent() const;
  void SurfaceResultFamilies(int32_t& families) const;
  // The texts of the criteria that restrict the family's rows, joined by
  // ", "; empty when nothing restricts.
  void BuildNote(std::string& note, bool surfaceFamily) const;

  TKorvDataBase* Database() const { return db_; }
  TFilterView& View() const;
  const std::vector<int32_t>& StartLines() const { return startLines_; }
  const std::vector<int32_t>& StartSurfaces() const { return startSurfaces_; }
  const std::vector<int32_t>& StartDomains() const { return startDomains_; }
  const std::vector<int32_t>& StartMembers() const { return startMembers_; }

  // --- fields ---
  TObjKindSet ObjectKinds;
  uint8_t StartingSet = ssWhole;
  int32_t MatchCount = 0;
  int32_t LineCount = 0, SurfaceCount = 0, DomainCount = 0, MemberCount = 0;
  bool MemberMode = false;
  double MinLineLength = 0, MaxLineLength = 0;
  double MaxThickness = 0, MinThickness = 0;
  double MinMemberLength = 0, MaxMemberLength = 0;
  double Tolerance = 0;
  double RangeLow = 0, RangeHigh = 0;
  float ThicknessLow = 0, ThicknessHigh = 0;
  bool Busy = false;
  bool LengthCriterion = false, ThicknessCriterion = false;
  std::array<int32_t, 100> Histogram{};
  std::vector<bool> MaterialPresent, SectionPresent;
  std::vector<bool> MaterialChecked, SectionChecked;
  uint16_t LineKindMask = 0;
  uint8_t SurfaceKindMask = 0, DomainKindMask = 0;

  // The inclusion arrays whole (entry 0 unused), for a dialog that puts
  // them back on Cancel.
  const std::vector<uint8_t>& LineFlags() const { return lineIncluded_; }
  const std::vector<uint8_t>& SurfaceFlags() const { return surfaceIncluded_; }
  const std::vector<uint8_t>& DomainFlags() const { return domainIncluded_; }
  const std::vector<uint8_t>& MemberFlags() const { return memberIncluded_; }
  void RestoreFlags(const std::vector<uint8_t>& lines, const std::vector<uint8_t>& surfaces,
                    const std::vector<uint8_t>& domains, const std::vector<uint8_t>& members);

 private:
  // An element made after the arrays were last sized (a line drawn since) is
  // not judged yet: it passes until the next rebuild judges it, so that new
  // work is never kept out of the selection unseen.
  static bool At(const std::vector<uint8_t>& a, int64_t i) {
    return i >= 1 && (i >= int64_t(a.size()) || a[i] != 0);
  }
  static bool NoneChecked(const std::vector<bool>& present, const std::vector<bool>& checked);
  static bool Uniform(const std::vector<bool>& present, const std::vector<bool>& checked);
  static void CheckAll(const std::vector<bool>& present, std::vector<bool>& checked);
  bool MaterialTicked(int32_t material) const;
  bool SectionTicked(int32_t section) const;
  void SizeFlags();
  bool MemberShown(int64_t member) const;
  bool MemberSelected(int64_t member) const;

  TKorvDataBase* db_;
  TFilterView* view_;
  std::vector<int32_t> startLines_, startSurfaces_, startDomains_, startMembers_;
  std::vector<uint8_t> lineIncluded_, surfaceIncluded_, domainIncluded_, memberIncluded_;
};

// The filter of the model as the tables use it: null when none.
TKorvFilter* ModelFilter(TKorvDataBase& db);
// The model's filter, made when missing (not reset).
TKorvFilter& EnsureModelFilter(TKorvDataBase& db);
