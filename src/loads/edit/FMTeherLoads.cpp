/*
 * Reads the distributed loads of the selected elements and domains, sets up the dialog from them
 * and writes its answer back. The constructor builds two chains that lead from an element or
 * domain to its load numbers. SurveySelection folds those loads into survey_, which
 * ConfigureDialog and SetCaption read, so it runs before them; CollectValueLists also precedes
 * ConfigureDialog, which looks values up in the lists. On OK, CheckModify and ApplyLoads each
 * derive the same new-values record and write mask from the dialog values, so check and write
 * agree on what was chosen.
 */
#include "loads/edit/FMTeherLoads.h"

#include <cmath>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kSurfaceLoadQuantity = 22;
constexpr int32_t kTextMixedTitle = 2054, kTextMixed = 1761, kTextMixedMore = 2055;
constexpr int32_t kTextNoIntensity = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2019, kTextAllWithoutEffectN = 2020;
constexpr int32_t kTextSelected1 = 3075, kTextSelectedN = 3076;
constexpr int32_t kTextCounts = 1706;
// As the letter of the new values this means no direction was chosen, and ChangeLoad then leaves
// the stored one alone.
constexpr uint8_t kKeep = 'X';

std::string Text(int32_t id) { return ProgramText(id); }

// The cast comes before the shift so that the bit is formed in 64 bits, whatever the width of int.
uint64_t KindBit(int kind) { return uint64_t(1) << kind; }

// The first load of an entity's entry, 0 when it has none.
int32_t FirstLoad(TChainFile& chain, int64_t i) {
  // Entries count from 1. An index outside the chain is treated like an entry without loads, so 0
  // can stand for "none" and is not a load number.
  if (i < 1 || i > chain.Count() || chain.GetChainCount(i) == 0) return 0;
  int32_t load = 0;
  chain.First(i);
  return chain.NextPayload(&load) != 0 ? load : 0;
}

bool HasLoads(TChainFile& chain, int64_t i) { return i >= 1 && i <= chain.Count() && chain.GetChainCount(i) > 0; }

// Captions by class set: not single (or both kinds selected), a single
// surface element, a single domain.
struct TCaptionRow {
  uint8_t Classes;
  int32_t Several, Surface, Domain;
};
// A row applies only when its class set equals the surveyed one exactly. The mixed sets have no
// wording for a single subject, so their three texts are the same.
constexpr TCaptionRow kCaptions[] = {
    {kClassMembrane, 2064, 2058, 2061},
    {kClassPlate, 2065, 2059, 2062},
    {kClassShell, 2066, 2060, 2063},
    {kClassMembrane | kClassShell, 2067, 2067, 2067},
    {kClassPlate | kClassShell, 2068, 2068, 2068},
};

}  // namespace

// Component and corner both count from 0, four bytes per value and four corners per component. The
// last one, component 2 at corner 3, lies at 9 + 32 + 12 = 53 and ends just before the letter at
// 57.
float SurfaceLoadCorner(const TTeherRec& r, int component, int corner) {
  return LoadSingle(r, kSurfaceLoadValues + 16 * component + 4 * corner);
}

void SetSurfaceLoadCorner(TTeherRec& r, int component, int corner, float v) {
  SetLoadSingle(r, kSurfaceLoadValues + 16 * component + 4 * corner, v);
}

// Each chain holds one load kind of this one load case, so the loops below need not test case or
// kind again.
TFMTeherLoads::TFMTeherLoads(TKorvDataBase& db, int32_t loadCase) : db_(db), case_(loadCase) {
  surfaceChain_ = db_.Surfaces().BuildLoadChain(case_, KindBit(kSurfaceLoadKind));
  domainChain_ = db_.Domains().BuildLoadChain(case_, KindBit(kDomainLoadKind));
}

TFMTeherLoads::~TFMTeherLoads() = default;

// The number is not range-checked here; callers pass 1 to Count.
bool TFMTeherLoads::IsLoadableSurface(int64_t s) const {
  const uint8_t kind = db_.Surfaces().Surface(s).Kind;
  return kind >= 1 && kind <= 4;
}

uint8_t TFMTeherLoads::DomainKind(int64_t d) const {
  // Zeroed first, so that a domain that cannot be read does not yield a random kind.
  TDomainRec r{};
  db_.Domains().GetDomain(d, r);
  return r.Props.Kind;
}

int TFMTeherLoads::CornerCount(const TTeherRec& r) const {
  // The entity number is checked before the element is looked up; a surface load pointing outside
  // the table falls back to four corners.
  if (r.Kind == kSurfaceLoadKind && r.Entity >= 1 && r.Entity <= db_.Surfaces().Count())
    return TDBFeluletObj::CornersOf(db_.Surfaces().Surface(r.Entity));
  return 4;
}

float TFMTeherLoads::MeanComponent(const TTeherRec& r, int c) const {
  const int n = CornerCount(r);
  double sum = 0;
  // Only the corners the element has are summed. On a triangle with 1, 2 and 3 the mean is 2,
  // whatever the fourth slot holds.
  for (int k = 0; k < n; ++k) sum += SurfaceLoadCorner(r, c, k);
  return float(sum / n);
}

void TFMTeherLoads::CollectValueLists(TSurfaceLoadDialogValues& v) const {
  // Each list starts with 0, so the define fields have their default value to find even when the
  // case has no loads.
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  // Goes through the whole load table rather than the chains, so the lists offer the values of
  // every distributed surface or domain load in the case, selected or not.
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || (r.Kind != kSurfaceLoadKind && r.Kind != kDomainLoadKind)) continue;
    for (int c = 0; c < 3; ++c) AddDistinctValue(v.Lists[size_t(c)], MeanComponent(r, c));
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

void TFMTeherLoads::Fold(int32_t load) {
  TTeherRec r;
  if (!db_.Loads().GetLoad(load, r)) return;
  FoldDirection(survey_.CommonDirection, DirectionCode(LoadByte(r, kSurfaceLoadLetter), LoadByte(r, kSurfaceLoadProjection)));
  // The state stays apart from the value: a load of -1 or -2 is a value.
  for (int c = 0; c < 3; ++c) survey_.Mean[size_t(c)].Fold(MeanComponent(r, c));
}

void TFMTeherLoads::SurveySelection() {
  // Starts afresh, since the folds and flags below only add to what is there.
  survey_ = TFMTeherSurvey{};
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBRegioObj& domains = db_.Domains();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    if (!surfaces.HasFlag(s, kFlagsSelected) || !IsLoadableSurface(s)) continue;
    const uint8_t cls = ElementClass(surfaces.Surface(s).Kind);
    survey_.Classes |= cls;
    if (!HasLoads(*surfaceChain_, s)) {
      // An element of a selected domain is loaded through its domain.
      const int32_t domain = surfaces.Surface(s).Domain;
      if (!survey_.SomeUnloaded)
        survey_.SomeUnloaded = domain < 1 || domain > domains.Count() || !domains.HasFlag(domain, kFlagsSelected);
      continue;
    }
    survey_.LoadedClasses |= cls;
    // Counts elements and domains, not loads: an element with three loads adds one here but folds
    // all three.
    ++survey_.LoadedCount;
    for (const int32_t load : surfaceChain_->ChainValues(s)) Fold(load);
  }
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    if (!domains.HasFlag(d, kFlagsSelected)) continue;
    const uint8_t cls = ElementClass(DomainKind(d));
    survey_.Classes |= cls;
    if (!HasLoads(*domainChain_, d)) {
      // Unlike an element, a domain has nothing above it that could carry its load, so it counts
      // as unloaded at once.
      survey_.SomeUnloaded = true;
      continue;
    }
    survey_.LoadedClasses |= cls;
    ++survey_.LoadedCount;
    for (const int32_t load : domainChain_->ChainValues(d)) Fold(load);
  }
}

std::string TFMTeherLoads::ConfigureDialog(TSurfaceLoadDialogValues& v) const {
  const TFMTeherSurvey& s = survey_;
  const uint8_t both = kClassMembrane | kClassPlate;
  // Membranes and plates together are refused, but the loaded ones decide when there are any. A
  // loaded membrane with an unloaded plate passes; with no loads at all the same selection is
  // refused.
  if ((s.LoadedClasses & both) == both || (s.LoadedCount == 0 && (s.Classes & both) == both))
    return Text(kTextMixedTitle) + "|" + Text(kTextMixed) + Text(kTextMixedMore);
  auto enables = [](uint8_t classes, std::array<bool, 6>& e) {
    // The first three entries belong to the direction choices, the last three to the x, y and z
    // fields. Entry 2 is on for every class set, which makes it the fallback for the define
    // direction below.
    e[0] = e[1] = classes == kClassShell;
    e[2] = true;
    e[3] = e[4] = OffersInPlane(classes);
    e[5] = OffersNormal(classes);
  };
  enables(s.Classes, v.DefineEnables);
  enables(s.LoadedClasses, v.ModifyEnables);
  v.ModifyDirection = ModifyDirectionOf(s.CommonDirection);
  v.DefineDirection = v.DefineEnables[0] ? 0 : 2;
  v.TickAll = s.LoadedCount == 1;
  v.DefineEnabled = true;
  v.ModifyEnabled = s.LoadedCount > 0;
  // Opens in modify mode only if nothing selected lacks a load; a single unloaded subject switches
  // it to define.
  v.ModifyMode = !s.SomeUnloaded;
  for (size_t c = 0; c < 3; ++c) {
    v.DefineItems[c] = IndexInList(v.Lists[c], 0.0f);
    // A field whose loads differ opens empty; a common value shows whatever it is.
    v.ModifyItems[c] = s.Mean[c].HasValue() ? IndexInList(v.Lists[c], s.Mean[c].Value) : -1;
  }
  return {};
}

void TFMTeherLoads::SetCaption(TSurfaceLoadDialogValues& v) const {
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBRegioObj& domains = db_.Domains();
  const bool single = surfaces.SelectedCount() + domains.SelectedCount() == 1;
  // 0 no type, 1 surface element, 2 domain.
  int type = 0;
  int64_t subject = 0;
  if (single) {
    // The flagged subject is looked for among the loadable elements first; if none is found, the
    // one selected item is taken to be a domain.
    for (int64_t s = 1; s <= surfaces.Count() && subject == 0; ++s)
      if (surfaces.HasFlag(s, kFlagsSelected) && IsLoadableSurface(s)) subject = s;
    type = 1;
    if (subject == 0) {
      type = 2;
      for (int64_t d = 1; d <= domains.Count() && subject == 0; ++d)
        if (domains.HasFlag(d, kFlagsSelected)) subject = d;
    }
  } else if (domains.SelectedCount() == 0) {
    type = 1;
  } else if (surfaces.SelectedCount() == 0) {
    type = 2;
  }
  // Cleared first, so a class set without a row leaves the caption empty rather than stale.
  v.Caption.clear();
  for (const TCaptionRow& row : kCaptions) {
    if (row.Classes != survey_.Classes) continue;
    if (!single || subject == 0) {
      v.Caption = Text(row.Several);
    } else {
      // An element is shown by the number SurfaceElementNumber gives, a domain by its own index.
      const int32_t number = type == 1 ? SurfaceElementNumber(surfaces, subject) : int32_t(subject);
      v.Caption = Format(Text(type == 1 ? row.Surface : row.Domain), number);
    }
  }
}

TTeherRec TFMTeherLoads::NewValues(const TSurfaceLoadDialogValues& v) const {
  TTeherRec n{};
  n.Case = case_;
  n.Kind = kSurfaceLoadKind;
  SetLoadByte(n, kSurfaceLoadLetter, LetterOfDirection(v.Direction));
  SetLoadByte(n, kSurfaceLoadProjection, ProjectionOfDirection(v.Direction));
  // Each component is repeated at all four corners, so later steps can read corner 0 as the value
  // typed. Entity stays 0 until ApplyLoads fills it in for a record it appends.
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) SetSurfaceLoadCorner(n, c, k, v.Values[size_t(c)]);
  return n;
}

uint32_t TFMTeherLoads::ModifyMask(const TSurfaceLoadDialogValues& v) const {
  uint32_t mask = 0;
  // Modifying writes only what is ticked: x and z without direction give 1 + 4 = 5. Defining
  // writes the direction and every enabled field, so z alone gives 8 + 4 = 12.
  if (v.ModifyMode) {
    for (int c = 0; c < 3; ++c)
      if (v.Ticked[size_t(c)]) mask |= 1u << c;
    if (v.DirectionTicked) mask |= kWriteSurfaceDirection;
  } else {
    mask = kWriteSurfaceDirection;
    for (int c = 0; c < 3; ++c)
      if (v.FieldEnabled[size_t(c)]) mask |= 1u << c;
  }
  return mask;
}

std::string TFMTeherLoads::CheckModify(const TSurfaceLoadDialogValues& v) {
  const TTeherRec n = NewValues(v);
  if (!v.ModifyMode) {
    double sum = 0;
    // Absolute values are summed so that opposite components do not cancel: 5 and -5 are a load,
    // three zeros are not.
    for (int c = 0; c < 3; ++c) sum += std::fabs(double(v.Values[size_t(c)]));
    return sum == 0 ? Text(kTextNoIntensity) : std::string();
  }
  const uint32_t mask = ModifyMask(v);
  int64_t withoutEffect = 0;
  TTeherRec r;
  auto check = [&](TChainFile& chain, int64_t entity) {
    if (!HasLoads(chain, entity)) return;
    for (const int32_t load : chain.ChainValues(entity)) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      double sum = 0;
      for (int c = 0; c < 3; ++c) {
        float x = SurfaceLoadCorner(r, c, 0);
        // Works out the value the OK would leave, without writing it. A stored 5 with -5 typed
        // becomes 0 when added and -5 when overwritten; a component outside the mask keeps its
        // stored value.
        if (mask & (1u << c)) x = v.Overwrite ? SurfaceLoadCorner(n, c, 0) : x + SurfaceLoadCorner(n, c, 0);
        sum += std::fabs(double(x));
      }
      if (sum == 0) ++withoutEffect;
    }
  };
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBRegioObj& domains = db_.Domains();
  for (int64_t s = 1; s <= surfaces.Count(); ++s)
    if (surfaces.HasFlag(s, kFlagsSelected) && IsLoadableSurface(s)) check(*surfaceChain_, s);
  for (int64_t d = 1; d <= domains.Count(); ++d)
    if (domains.HasFlag(d, kFlagsSelected)) check(*domainChain_, d);
  if (withoutEffect == 0) return {};
  const int64_t selected = surfaces.SelectedCount() + domains.SelectedCount();
  if (withoutEffect == selected) return Text(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(Text(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " + Text(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(withoutEffect));
}

bool TFMTeherLoads::ChangeLoad(int64_t load, int32_t entity, uint8_t kind, const TTeherRec& n, uint32_t mask,
                               bool overwrite, TMarkers& markers) {
  TTeherRec r;
  if (!db_.Loads().GetLoad(load, r)) return false;
  // Set before the corners are counted, because CornerCount looks the element up by this number.
  r.Entity = entity;
  const int corners = CornerCount(r);
  for (int c = 0; c < 3; ++c) {
    if (!(mask & (1u << c))) continue;
    const float given = SurfaceLoadCorner(n, c, 0);
    // Marks a component for the step text only if the input makes a difference: overwriting 5 with
    // 5 or adding 0 leaves it unmarked. The markers gather over all loads of one OK.
    if (overwrite ? given != SurfaceLoadCorner(r, c, 0) : given != 0) markers.Changed[size_t(c)] = true;
    // Slots beyond the element's corners keep what they held.
    for (int k = 0; k < corners; ++k)
      SetSurfaceLoadCorner(r, c, k, overwrite ? given : SurfaceLoadCorner(r, c, k) + given);
  }
  // Letter and projection are replaced together or not at all, since only the pair describes a
  // direction.
  if ((mask & kWriteSurfaceDirection) && LoadByte(n, kSurfaceLoadLetter) != kKeep) {
    SetLoadByte(r, kSurfaceLoadLetter, LoadByte(n, kSurfaceLoadLetter));
    SetLoadByte(r, kSurfaceLoadProjection, LoadByte(n, kSurfaceLoadProjection));
  }
  r.Kind = kind;
  return db_.Loads().SetLoad(load, r);
}

TFMTeherApplied TFMTeherLoads::ApplyLoads(const TSurfaceLoadDialogValues& v) {
  TFMTeherApplied out;
  const TTeherRec n = NewValues(v);
  const uint32_t mask = ModifyMask(v);
  const bool define = !v.ModifyMode;
  TMarkers markers;
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBRegioObj& domains = db_.Domains();
  auto write = [&](TChainFile& chain, int64_t entity, uint8_t kind) {
    const int32_t first = FirstLoad(chain, entity);
    // With no load yet, the new values are appended as a whole, without the mask. Otherwise the
    // first load is changed, in define mode too, so defining again does not add a second load to
    // the same subject.
    if (first == 0) {
      TTeherRec r = n;
      r.Entity = int32_t(entity);
      r.Kind = kind;
      db_.Loads().AddLoad(r);
      out.Changed = true;
    } else if (ChangeLoad(first, int32_t(entity), kind, n, mask, v.Overwrite, markers)) {
      out.Changed = true;
    }
    ++(kind == kSurfaceLoadKind ? out.WrittenCount : out.DomainsWritten);
  };
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    if (!surfaces.HasFlag(s, kFlagsSelected)) continue;
    // Defining reaches every loadable element, while modifying passes over those without loads, so
    // it never appends one.
    if (define ? IsLoadableSurface(s) : HasLoads(*surfaceChain_, s)) write(*surfaceChain_, s, kSurfaceLoadKind);
  }
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    if (!domains.HasFlag(d, kFlagsSelected)) continue;
    if (define || HasLoads(*domainChain_, d)) write(*domainChain_, d, kDomainLoadKind);
  }
  // Appending raises no notice for the marks of element loads that repeat
  // their domain's: without it a domain's new load and the same load on its
  // elements would both count until the model is next read.
  if (out.Changed) db_.Changed({ckLoadData});
  out.StepText = StepText(n, define, v.Overwrite, markers, out);
  return out;
}

std::string TFMTeherLoads::StepText(const TTeherRec& n, bool define, bool overwrite, const TMarkers& markers,
                                    const TFMTeherApplied& out) const {
  std::string text;
  const std::string sign = overwrite ? "" : "+";
  const bool global = LoadByte(n, kSurfaceLoadLetter) == 'G';
  const TMertekObj* unit = GetQuantityObject(kSurfaceLoadQuantity);
  for (int c = 0; c < 3; ++c) {
    const float value = SurfaceLoadCorner(n, c, 0);
    // Appended records never pass through ChangeLoad and set no marker, so when defining, a value
    // other than 0 is reason enough to name the component.
    if (!(markers.Changed[size_t(c)] || (define && value != 0))) continue;
    const std::string shown = unit ? unit->FormatValue(value, true) : std::to_string(value);
    // Adding shows as "+= 5", overwriting as "= 5".
    const std::string item = SurfaceComponentCaption(c, global) + sign + "= " + shown;
    text = text.empty() ? item : text + "; " + item;
  }
  text = ExpandLetterEscapes(text, true);
  if (text.empty()) return text;
  std::string prefix;
  // A count is put in front only for more than one element: three elements without domains give
  // "3x (...)", one element gives just the bracketed values.
  if (out.WrittenCount > 1)
    prefix = out.DomainsWritten == 0 ? Format("%dx", out.WrittenCount)
                                     : "; " + Format(Text(kTextCounts), out.WrittenCount, out.DomainsWritten);
  return prefix.empty() ? Format("(%s)", text) : Format("%s (%s)", prefix, text);
}

bool TFMTeherLoads::PickedValues(int64_t load, TSurfaceLoadPicked& p) const {
  TTeherRec r;
  // The number comes from outside, so it is checked against the table before reading. On a false
  // return p is left untouched.
  if (load < 1 || load > db_.Loads().Count() || !db_.Loads().GetLoad(load, r)) return false;
  uint8_t kind = 0;
  if (r.Kind == kSurfaceLoadKind && r.Entity >= 1 && r.Entity <= db_.Surfaces().Count())
    kind = db_.Surfaces().Surface(r.Entity).Kind;
  else if (r.Kind == kDomainLoadKind && r.Entity >= 1 && r.Entity <= db_.Domains().Count())
    kind = DomainKind(r.Entity);
  else
    return false;
  const uint8_t cls = ElementClass(kind);
  // Membranes offer x and y, plates z, shells all three; a plate therefore gives false, false,
  // true.
  p.Fields = {(cls & (kClassMembrane | kClassShell)) != 0, (cls & (kClassMembrane | kClassShell)) != 0,
              (cls & (kClassPlate | kClassShell)) != 0};
  // The dialog has one field per component, so corners that differ are taken as their mean: 2, 4
  // and 6 arrive as 4.
  for (int c = 0; c < 3; ++c) p.Values[size_t(c)] = MeanComponent(r, c);
  p.Direction = DirectionOfLoad(LoadByte(r, kSurfaceLoadLetter), LoadByte(r, kSurfaceLoadProjection));
  return true;
}
