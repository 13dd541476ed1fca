#include "tables/model/KorvFilter.h"

#include <cmath>
#include <memory>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/tasks/KijeloloState.h"

namespace {

bool KindIn(uint16_t mask, uint8_t kind) { return kind < 16 && (mask >> kind & 1u) != 0; }
bool KindIn8(uint8_t mask, uint8_t kind) { return kind < 8 && (mask >> kind & 1u) != 0; }
// Only trusses, beams and ribs carry a material and a section.
bool IsBar(uint8_t kind) { return kind <= 2; }

uint8_t DomainKindOf(const TDBRegioObj& domains, int64_t d, float& thickness, int32_t& material) {
  TDomainRec r{};
  domains.GetDomain(d, r);
  thickness = r.Props.Thickness;
  material = r.Props.Material;
  return r.Props.Kind;
}

void Append(std::string& note, int32_t textId) {
  if (!note.empty()) note += ", ";
  note += ProgramText(textId);
}

}  // namespace

TKorvFilter::TKorvFilter(TKorvDataBase* db, TFilterView* view)
    : ObjectKinds(TKijeloloState::DefaultAllowedKinds()), db_(db), view_(view) {}

TKorvFilter::~TKorvFilter() = default;

TFilterView& TKorvFilter::View() const { return view_ ? *view_ : ActiveFilterView(); }

void TKorvFilter::SizeFlags() {
  if (!db_) return;
  // A count may have changed since the last SelectAll: new entities count
  // as included, as SelectAll would have left them.
  auto size = [](std::vector<uint8_t>& a, int64_t count) {
    if (int64_t(a.size()) != count + 1) a.resize(size_t(count + 1), 1);
  };
  size(lineIncluded_, db_->Lines().Count());
  size(surfaceIncluded_, db_->Surfaces().Count());
  size(domainIncluded_, db_->Domains().Count());
  size(memberIncluded_, db_->SteelParams().Count());
}

void TKorvFilter::SelectAll() {
  if (!db_) return;
  auto all = [](std::vector<uint8_t>& a, int64_t count) {
    const uint8_t zero = a.empty() ? 0 : a[0];
    a.assign(size_t(count + 1), 1);
    a[0] = zero;
  };
  all(lineIncluded_, db_->Lines().Count());
  all(surfaceIncluded_, db_->Surfaces().Count());
  all(domainIncluded_, db_->Domains().Count());
  all(memberIncluded_, db_->SteelParams().Count());
  const size_t materials = size_t(db_->Materials().Count());
  const size_t sections = size_t(db_->Sections().Count());
  MaterialChecked.resize(materials, false);
  MaterialPresent.resize(materials, false);
  SectionChecked.resize(sections, false);
  SectionPresent.resize(sections, false);
  LengthCriterion = false;
  ThicknessCriterion = false;
}

void TKorvFilter::SetObjectKinds(const TObjKindSet& kinds) {
  ObjectKinds = kinds;
  LineKindMask = 0;
  SurfaceKindMask = 0;
  DomainKindMask = 0;
  auto any = [&](int a, int b) { return kinds.Has(a) || kinds.Has(b); };
  if (any(2, 3)) LineKindMask |= 1u << 0;
  if (any(2, 4)) LineKindMask |= 1u << 1;
  if (any(2, 5)) LineKindMask |= 1u << 2;
  if (any(2, 6)) LineKindMask |= 1u << 5;
  if (any(13, 14)) SurfaceKindMask |= 0x06;
  if (any(13, 15)) SurfaceKindMask |= 0x08;
  if (any(13, 16)) SurfaceKindMask |= 0x10;
  if (any(18, 19)) DomainKindMask |= 0x06;
  if (any(18, 20)) DomainKindMask |= 0x08;
  if (any(18, 21)) DomainKindMask |= 0x10;
}

void TKorvFilter::InitStartingSet() {
  if (!db_) return;
  const int64_t selected = db_->Lines().CountSelectedOfKinds(LineKindMask) +
                           db_->Surfaces().CountSelectedOfKinds(SurfaceKindMask) +
                           db_->Domains().CountSelectedOfKinds(DomainKindMask);
  StartingSet = selected > 0 ? ssSelected : View().PartsDisplay() ? ssCurrentPart : ssWhole;
}

bool TKorvFilter::MemberShown(int64_t member) const {
  const TDBVonalObj& lines = db_->Lines();
  const TFilterView& view = View();
  for (int32_t l : db_->SteelParams().MemberLines(member))
    if (l >= 1 && l <= lines.Count() && !view.LineShown(l)) return false;
  return true;
}

bool TKorvFilter::MemberSelected(int64_t member) const { return db_->SteelParams().AllMemberLinesSelected(member); }

void TKorvFilter::Rebuild(bool resetRanges) {
  if (!db_) return;
  Busy = true;
  struct TBusyGuard {
    bool& busy;
    ~TBusyGuard() { busy = false; }
  } guard{Busy};

  Tolerance = db_->ModelTolerance();
  startLines_.clear();
  startSurfaces_.clear();
  startDomains_.clear();
  startMembers_.clear();
  MinLineLength = MaxLineLength = MaxThickness = MinThickness = MinMemberLength = MaxMemberLength = 0;
  SizeFlags();
  TFilterView& view = View();
  if (StartingSet == ssCurrentPart) view.UpdatePartFlags();

  const TDBVonalObj& lines = db_->Lines();
  const int64_t nl = lines.Count();
  for (int64_t i = 1; i <= nl; ++i) {
    if (!KindIn(LineKindMask, lines.GetKind(i))) continue;
    const bool in = StartingSet == ssWhole          ? true
                    : StartingSet == ssCurrentPart ? view.LineShown(i)
                                                   : lines.HasFlag(i, kFlagsSelected);
    lineIncluded_[size_t(i)] = in;
    if (!in) continue;
    startLines_.push_back(int32_t(i));
    const double len = lines.GetLength(i);
    if (len > MaxLineLength) MaxLineLength = len;
    if (MinLineLength == 0 || len < MinLineLength) MinLineLength = len;
  }
  if (resetRanges) {
    RangeLow = MinLineLength;
    RangeHigh = MaxLineLength;
  }

  const TDBFeluletObj& surfaces = db_->Surfaces();
  const int64_t ns = surfaces.Count();
  for (int64_t i = 1; i <= ns; ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    if (!KindIn8(SurfaceKindMask, s.Kind)) continue;
    const bool in = StartingSet == ssWhole          ? true
                    : StartingSet == ssCurrentPart ? view.SurfaceShown(i)
                                                   : surfaces.HasFlag(i, kFlagsSelected);
    surfaceIncluded_[size_t(i)] = in;
    if (!in) continue;
    startSurfaces_.push_back(int32_t(i));
    const float t = s.Thickness;
    if (t > MaxThickness) MaxThickness = t;
    if (MinThickness == 0 || t < MinThickness) MinThickness = t;
  }
  if (resetRanges) {
    ThicknessLow = float(MinThickness);
    ThicknessHigh = float(MaxThickness);
  }

  const TDBRegioObj& domains = db_->Domains();
  const int64_t nd = domains.Count();
  for (int64_t i = 1; i <= nd; ++i) {
    float t = 0;
    int32_t m = 0;
    if (!KindIn8(DomainKindMask, DomainKindOf(domains, i, t, m))) continue;
    const bool in = StartingSet == ssWhole          ? true
                    : StartingSet == ssCurrentPart ? view.DomainShown(i)
                                                   : domains.HasFlag(i, kFlagsSelected);
    domainIncluded_[size_t(i)] = in;
    if (in) startDomains_.push_back(int32_t(i));
  }

  TDBAcelParamObj& members = db_->SteelParams();
  members.SyncSelectionFromLines();
  const int64_t nm = members.Count();
  for (int64_t k = 1; k <= nm; ++k) {
    if (!KindIn(LineKindMask, members.MemberKind(k))) continue;
    const bool in = StartingSet == ssWhole          ? true
                    : StartingSet == ssCurrentPart ? MemberShown(k)
                                                   : members.IsSelected(k);
    memberIncluded_[size_t(k)] = in;
    if (!in) continue;
    startMembers_.push_back(int32_t(k));
    const double len = members.MemberLength(k);
    if (len > MaxMemberLength) MaxMemberLength = len;
    if (MinMemberLength == 0 || len < MinMemberLength) MinMemberLength = len;
  }
  CollectMaterials();
  CollectSections();
}

void TKorvFilter::CollectMaterials() {
  MaterialPresent.assign(MaterialPresent.size(), false);
  if (!db_) return;
  auto mark = [this](int32_t m) {
    if (m >= 1 && size_t(m) <= MaterialPresent.size()) MaterialPresent[size_t(m - 1)] = true;
  };
  if (MemberMode) {
    for (int32_t k : startMembers_) mark(db_->SteelParams().GetMemberMaterial(k));
    return;
  }
  const TDBVonalObj& lines = db_->Lines();
  for (int32_t i : startLines_)
    if (i <= lines.Count() && IsBar(lines.GetKind(i))) mark(lines.Attr(i).Material);
  const TDBFeluletObj& surfaces = db_->Surfaces();
  for (int32_t i : startSurfaces_)
    if (i <= surfaces.Count()) mark(surfaces.Surface(i).Material);
  for (int32_t i : startDomains_) {
    float t = 0;
    int32_t m = 0;
    if (i <= db_->Domains().Count()) DomainKindOf(db_->Domains(), i, t, m);
    mark(m);
  }
}

void TKorvFilter::CollectSections() {
  SectionPresent.assign(SectionPresent.size(), false);
  if (!db_) return;
  auto mark = [this](int32_t s) {
    if (s >= 1 && size_t(s) <= SectionPresent.size()) SectionPresent[size_t(s - 1)] = true;
  };
  if (MemberMode) {
    for (int32_t k : startMembers_) mark(db_->SteelParams().GetMemberSection(k));
    return;
  }
  const TDBVonalObj& lines = db_->Lines();
  for (int32_t i : startLines_)
    if (i <= lines.Count() && IsBar(lines.GetKind(i))) mark(lines.Attr(i).Section);
}

bool TKorvFilter::MaterialTicked(int32_t m) const {
  return m >= 1 && size_t(m) <= MaterialChecked.size() && MaterialChecked[size_t(m - 1)];
}

bool TKorvFilter::SectionTicked(int32_t s) const {
  return s >= 1 && size_t(s) <= SectionChecked.size() && SectionChecked[size_t(s - 1)];
}

int32_t TKorvFilter::ApplyCriteria(uint8_t families) {
  MatchCount = 0;
  Histogram.fill(0);
  if (!db_) return 0;
  SizeFlags();
  const bool noMaterial = NoMaterialChecked();
  const bool noSection = NoSectionChecked();
  auto passesLength = [this](double len) {
    return !LengthCriterion || InRange(float(len), float(RangeLow), float(RangeHigh));
  };
  auto bin = [this](double len) { ++Histogram[size_t(HistogramBin(len))]; };

  if (families & kFamilyLines) {
    if (MemberMode) {
      TDBAcelParamObj& members = db_->SteelParams();
      MemberCount = 0;
      std::fill(memberIncluded_.begin() + 1, memberIncluded_.end(), 0);
      for (int32_t k : startMembers_) {
        if (k >= int64_t(memberIncluded_.size())) continue;
        bool pass = false;
        if ((noMaterial || MaterialTicked(members.GetMemberMaterial(k))) &&
            (noSection || SectionTicked(members.GetMemberSection(k)))) {
          const double len = members.MemberLength(k);
          bin(len);
          pass = passesLength(len);
        }
        memberIncluded_[size_t(k)] = pass;
        MemberCount += pass;
      }
    } else {
      const TDBVonalObj& lines = db_->Lines();
      LineCount = 0;
      std::fill(lineIncluded_.begin() + 1, lineIncluded_.end(), 0);
      for (int32_t i : startLines_) {
        if (i >= int64_t(lineIncluded_.size()) || !IsBar(lines.GetKind(i))) continue;
        const TLineAttrRec& a = lines.Attr(i);
        bool pass = false;
        if ((noMaterial || MaterialTicked(a.Material)) && (noSection || SectionTicked(a.Section))) {
          const double len = lines.GetLength(i);
          bin(len);
          pass = passesLength(len);
        }
        lineIncluded_[size_t(i)] = pass;
        LineCount += pass;
      }
    }
  }

  if (families & kFamilySurfaces) {
    auto passesThickness = [this](float t) { return !ThicknessCriterion || InRange(t, ThicknessLow, ThicknessHigh); };
    const TDBFeluletObj& surfaces = db_->Surfaces();
    SurfaceCount = 0;
    std::fill(surfaceIncluded_.begin() + 1, surfaceIncluded_.end(), 0);
    for (int32_t i : startSurfaces_) {
      if (i >= int64_t(surfaceIncluded_.size())) continue;
      const TSurfaceRec& s = surfaces.Surface(i);
      const bool pass = (noMaterial || MaterialTicked(s.Material)) && passesThickness(s.Thickness);
      surfaceIncluded_[size_t(i)] = pass;
      SurfaceCount += pass;
    }
    DomainCount = 0;
    std::fill(domainIncluded_.begin() + 1, domainIncluded_.end(), 0);
    for (int32_t i : startDomains_) {
      if (i >= int64_t(domainIncluded_.size())) continue;
      float t = 0;
      int32_t m = 0;
      DomainKindOf(db_->Domains(), i, t, m);
      const bool pass = (noMaterial || MaterialTicked(m)) && passesThickness(t);
      domainIncluded_[size_t(i)] = pass;
      DomainCount += pass;
    }
  }
  MatchCount = MemberMode ? MemberCount : LineCount + SurfaceCount + DomainCount;
  return MatchCount;
}

void TKorvFilter::ResetRange() {
  RangeLow = MemberMode ? MinMemberLength : MinLineLength;
  RangeHigh = MemberMode ? MaxMemberLength : MaxLineLength;
}

int32_t TKorvFilter::HistogramBin(double length) const {
  const double max = MemberMode ? MaxMemberLength : MaxLineLength;
  if (!(max > 0) || !std::isfinite(length)) return 0;
  // nearbyint rounds halves to even in the default rounding mode.
  const double b = std::nearbyint(length / max * 99.0);
  return b <= 0 ? 0 : b >= 99 ? 99 : int32_t(b);
}

bool TKorvFilter::InRange(float value, float low, float high) const {
  return double(value) - double(high) <= Tolerance && double(low) - double(value) <= Tolerance;
}

uint8_t TKorvFilter::SurfaceKindsPresent() const {
  uint8_t kinds = 0;
  if (!db_) return 0;
  const TDBFeluletObj& surfaces = db_->Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const uint8_t k = surfaces.Surface(i).Kind;
    if (k >= 1 && k <= 4) kinds |= uint8_t(1u << k);
  }
  return kinds;
}

void TKorvFilter::SurfaceResultFamilies(int32_t& families) const {
  const uint8_t k = SurfaceKindsPresent();
  families = ((k & 0x06) ? 1 : 0) + ((k & 0x08) ? 2 : 0) + ((k & 0x10) ? 4 : 0);
}

bool TKorvFilter::NoneChecked(const std::vector<bool>& present, const std::vector<bool>& checked) {
  const size_t n = std::min(present.size(), checked.size());
  for (size_t i = 0; i < n; ++i)
    if (present[i] && checked[i]) return false;
  return true;
}

bool TKorvFilter::Uniform(const std::vector<bool>& present, const std::vector<bool>& checked) {
  int state = -1;
  for (size_t i = 0; i < present.size(); ++i) {
    if (!present[i]) continue;
    const int c = i < checked.size() && checked[i];
    if (state >= 0 && c != state) return false;
    state = c;
  }
  return state >= 0;
}

void TKorvFilter::CheckAll(const std::vector<bool>& present, std::vector<bool>& checked) {
  const size_t n = std::min(present.size(), checked.size());
  for (size_t i = 0; i < n; ++i)
    if (present[i]) checked[i] = true;
}

void TKorvFilter::BuildNote(std::string& note, bool surfaceFamily) const {
  auto someUnticked = [](const std::vector<bool>& present, const std::vector<bool>& checked) {
    for (size_t i = 0; i < present.size(); ++i)
      if (present[i] && !(i < checked.size() && checked[i])) return true;
    return false;
  };
  if (!MaterialsUniform() && someUnticked(MaterialPresent, MaterialChecked)) note = ProgramText(3127);
  if (!surfaceFamily) {
    if (!SectionsUniform() && someUnticked(SectionPresent, SectionChecked)) Append(note, 3128);
    const double lo = MemberMode ? MinMemberLength : MinLineLength;
    const double hi = MemberMode ? MaxMemberLength : MaxLineLength;
    if (LengthCriterion && lo != hi && (lo + Tolerance < RangeLow || hi - Tolerance > RangeHigh)) Append(note, 3129);
  } else if (ThicknessCriterion && MinThickness != MaxThickness &&
             (ThicknessLow > MinThickness || ThicknessHigh < MaxThickness)) {
    Append(note, 3130);
  }
}

void TKorvFilter::GetLineRows(TSwapLong& rows, uint16_t kinds, std::string& note, uint8_t& startingSet) {
  startingSet = StartingSet;
  rows.Clear();
  ApplyCriteria(kFamilyLines);
  if (db_) {
    const TDBVonalObj& lines = db_->Lines();
    TFilterView& view = View();
    if (StartingSet == ssCurrentPart) view.UpdatePartFlags();
    const int64_t n = std::min<int64_t>(lines.Count(), int64_t(lineIncluded_.size()) - 1);
    for (int64_t i = 1; i <= n; ++i) {
      if (!lineIncluded_[size_t(i)] || !KindIn(kinds, lines.GetKind(i))) continue;
      if (StartingSet == ssCurrentPart && !view.LineShown(i)) continue;
      if (StartingSet == ssSelected && !lines.HasFlag(i, kFlagsSelected)) continue;
      rows.Add(int32_t(i));
    }
  }
  // The note says what restricts these rows, nothing left from before.
  note.clear();
  BuildNote(note, false);
}

void TKorvFilter::GetSurfaceRows(TSwapLong& rows, uint8_t kinds, std::string& note, uint8_t& startingSet) {
  startingSet = StartingSet;
  rows.Clear();
  ApplyCriteria(kFamilySurfaces);
  if (db_) {
    const TDBFeluletObj& surfaces = db_->Surfaces();
    TFilterView& view = View();
    if (StartingSet == ssCurrentPart) view.UpdatePartFlags();
    const int64_t n = std::min<int64_t>(surfaces.Count(), int64_t(surfaceIncluded_.size()) - 1);
    for (int64_t i = 1; i <= n; ++i) {
      if (!surfaceIncluded_[size_t(i)] || !KindIn8(kinds, surfaces.Surface(i).Kind)) continue;
      if (StartingSet == ssCurrentPart && !view.SurfaceShown(i)) continue;
      if (StartingSet == ssSelected && !surfaces.HasFlag(i, kFlagsSelected)) continue;
      rows.Add(int32_t(i));
    }
  }
  note.clear();
  BuildNote(note, true);
}

void TKorvFilter::GetDomainRows(TSwapLong& rows, uint8_t kinds, std::string& note, uint8_t& startingSet) {
  startingSet = StartingSet;
  rows.Clear();
  ApplyCriteria(kFamilySurfaces);
  if (db_) {
    const TDBRegioObj& domains = db_->Domains();
    TFilterView& view = View();
    if (StartingSet == ssCurrentPart) view.UpdatePartFlags();
    const int64_t n = std::min<int64_t>(domains.Count(), int64_t(domainIncluded_.size()) - 1);
    for (int64_t i = 1; i <= n; ++i) {
      float t = 0;
      int32_t m = 0;
      if (!domainIncluded_[size_t(i)] || !KindIn8(kinds, DomainKindOf(domains, i, t, m))) continue;
      if (StartingSet == ssCurrentPart && !view.DomainShown(i)) continue;
      if (StartingSet == ssSelected && !domains.HasFlag(i, kFlagsSelected)) continue;
      rows.Add(int32_t(i));
    }
  }
  note.clear();
  BuildNote(note, true);
}

void TKorvFilter::GetMemberRows(TSwapLong& rows, uint16_t kinds, std::string& note, uint8_t& startingSet) {
  startingSet = StartingSet;
  ApplyCriteria(kFamilyLines);
  rows.Clear();
  if (db_) {
    TDBAcelParamObj& members = db_->SteelParams();
    TFilterView& view = View();
    if (StartingSet == ssCurrentPart) view.UpdatePartFlags();
    const int64_t n = std::min<int64_t>(members.Count(), int64_t(memberIncluded_.size()) - 1);
    for (int64_t k = 1; k <= n; ++k) {
      if (!memberIncluded_[size_t(k)] || !KindIn(kinds, members.MemberKind(k))) continue;
      if (StartingSet == ssCurrentPart && !MemberShown(k)) continue;
      if (StartingSet == ssSelected && !MemberSelected(k)) continue;
      rows.Add(int32_t(k));
    }
  }
  // The note says what restricts these rows, nothing left from before.
  note.clear();
  BuildNote(note, false);
}

void TKorvFilter::RestoreFlags(const std::vector<uint8_t>& lines, const std::vector<uint8_t>& surfaces,
                               const std::vector<uint8_t>& domains, const std::vector<uint8_t>& members) {
  lineIncluded_ = lines;
  surfaceIncluded_ = surfaces;
  domainIncluded_ = domains;
  memberIncluded_ = members;
}

TKorvFilter* ModelFilter(TKorvDataBase& db) { return dynamic_cast<TKorvFilter*>(db.ElementFilter()); }

TKorvFilter& EnsureModelFilter(TKorvDataBase& db) {
  if (TKorvFilter* f = ModelFilter(db)) return *f;
  auto made = std::make_unique<TKorvFilter>(&db);
  TKorvFilter& f = *made;
  db.SetElementFilter(std::move(made));
  return f;
}
