/*
 * Surveys, checks and writes line loads on the edges of surface elements, where one record of an
 * element has a slot for each of up to four edges. For each selected line FindCarrier chooses the
 * element that is to take the load, and SurveySelection stores it in items_ with the record that
 * holds the load now, which may belong to the element across the edge. ConfigureDialog,
 * CheckModify and ApplyLoads work from that survey, so it has to run first; the value lists must
 * be ready before ConfigureDialog looks up its items. chain_ leads from an element to its records
 * and has to follow each record added or deleted.
 */
#include "loads/edit/FETeherLoads.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kLineForceQuantity = 20;
constexpr int32_t kTextRefusedTitle = 2054, kTextMixed = 1761, kTextMixedMore = 2055, kTextUndecided = 2056,
                  kTextUndecidedMore = 2057;
constexpr int32_t kTextNoIntensity = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2023, kTextAllWithoutEffectN = 2024;
constexpr int32_t kTextSelected1 = 2081, kTextSelectedN = 2082;
// As a new letter or projection these two leave the stored one in place when a load is written.
constexpr uint8_t kKeep = 'X', kNoProjection = 2;

std::string Text(int32_t id) { return ProgramText(id); }

// A load running from 2 to 4 along the edge counts as 3. The sum is taken in double, so it cannot
// overflow the float range.
float EdgeMean(const TTeherRec& r, int c, int e) {
  return float((double(LoadSingle(r, EdgeStartOffset(c, e))) + double(LoadSingle(r, EdgeEndOffset(c, e)))) / 2);
}

void SetEdgeValue(TTeherRec& r, int c, int e, float start, float end) {
  SetLoadSingle(r, EdgeStartOffset(c, e), start);
  SetLoadSingle(r, EdgeEndOffset(c, e), end);
}

// Captions by class set: one carrier (with its number), several carriers.
struct TCaptionRow {
  uint8_t Classes;
  int32_t Single, Several;
};
// A mixed set needs at least two carriers, so its single and several texts are the same. A set
// holding both membranes and plates has no row and leaves the caption empty.
constexpr TCaptionRow kCaptions[] = {
    {kClassMembrane, 2072, 2075},
    {kClassPlate, 2073, 2076},
    {kClassShell, 2074, 2077},
    {kClassMembrane | kClassShell, 2078, 2078},
    {kClassPlate | kClassShell, 2079, 2079},
};

}  // namespace

bool IsEmptyEdgeRecord(const TKorvDataBase& db, const TTeherRec& r) {
  if (r.Kind != kEdgeLoadKind) return false;
  const TDBFeluletObj& surfaces = db.Surfaces();
  // An element number outside the table is treated as having four edges. With three corners the
  // fourth flag is not looked at.
  const int corners = r.Entity >= 1 && r.Entity <= surfaces.Count()
                          ? TDBFeluletObj::CornersOf(surfaces.Surface(r.Entity))
                          : 4;
  for (int e = 1; e <= corners; ++e)
    if (LoadByte(r, EdgeFlagOffset(e)) != 0) return false;
  return true;
}

TFETeherLoads::TFETeherLoads(TKorvDataBase& db, int32_t loadCase, std::function<bool(int64_t)> shown)
    : db_(db), case_(loadCase), shown_(std::move(shown)) {
  // Only edge load records of this case enter the chain, so each lookup through it is already
  // filtered by case and kind.
  chain_ = db_.Surfaces().BuildLoadChain(case_, uint64_t(1) << kEdgeLoadKind);
}

TFETeherLoads::~TFETeherLoads() = default;

// Gives 0 for an element out of range, without a record or with a failed read. Only the first
// record counts; further ones of the same element are not looked at here.
int32_t TFETeherLoads::FirstRecord(int64_t surface) {
  if (surface < 1 || surface > chain_->Count() || chain_->GetChainCount(surface) == 0) return 0;
  int32_t load = 0;
  chain_->First(surface);
  return chain_->NextPayload(&load) != 0 ? load : 0;
}

uint8_t TFETeherLoads::ClassOf(int64_t surface) const { return ElementClass(db_.Surfaces().Surface(surface).Kind); }

int32_t TFETeherLoads::FirstLoadWithEdge(int32_t surface, int32_t edge) {
  const int32_t load = FirstRecord(surface);
  TTeherRec r;
  if (load == 0 || edge < 1 || edge > 4 || !db_.Loads().GetLoad(load, r)) return 0;
  return LoadByte(r, EdgeFlagOffset(edge)) != 0 ? load : 0;
}

// Returns the one loaded element on the line, 0 when none is loaded, -1 when several are and -2
// when the line has no element.
int32_t TFETeherLoads::LoadedSide(int32_t line) {
  const std::vector<int32_t> on = db_.Lines().GetSurfaceChain().ChainValues(line);
  if (on.empty()) return -2;
  int32_t found = 0, count = 0;
  TTeherRec r;
  for (const int32_t s : on) {
    const int32_t load = FirstRecord(s);
    if (load == 0 || !db_.Loads().GetLoad(load, r)) continue;
    const int32_t e = db_.Surfaces().IndexOfEdge(s, line);
    if (e < 1) continue;
    const uint8_t flag = LoadByte(r, EdgeFlagOffset(e));
    // With one element on the line any flag other than 0 counts as loaded; where several meet,
    // only flag 1 does.
    if (on.size() == 1 ? flag != 0 : flag == 1) {
      found = s;
      ++count;
    }
  }
  return count == 1 ? found : count == 0 ? 0 : -1;
}

// Tries the choices from the surest down: the only element, the only selected one, the only shown
// one, the first of two shown with the same orientation, and the one already loaded. If none
// decides, the line is counted as ambiguous and the first shown element is taken, or 0 when none
// is shown.
int32_t TFETeherLoads::FindCarrier(int32_t line, int32_t& ambiguous) {
  const std::vector<int32_t> on = db_.Lines().GetSurfaceChain().ChainValues(line);
  if (on.empty()) return 0;
  if (on.size() == 1) return on.front();
  TDBFeluletObj& surfaces = db_.Surfaces();
  int32_t selected = 0, selectedCount = 0;
  for (const int32_t s : on)
    if (surfaces.HasFlag(s, kFlagsSelected)) {
      selected = s;
      ++selectedCount;
    }
  // Two or more selected elements decide nothing, and the choice goes on as if none were.
  if (selectedCount == 1) return selected;
  int32_t first = 0, last = 0, shownCount = 0;
  // Without a shown function every element passes as shown.
  for (const int32_t s : on)
    if (!shown_ || shown_(s)) {
      if (first == 0) first = s;
      last = s;
      ++shownCount;
    }
  if (shownCount == 1) return first;
  if (shownCount == 2 && surfaces.SameOrientation(first, last)) return first;
  const int32_t side = LoadedSide(line);
  if (side > 0) return side;
  ++ambiguous;
  return first;
}

void TFETeherLoads::CollectValueLists(TSurfaceLoadDialogValues& v) const {
  // Each list starts with 0, which ConfigureDialog later looks up as the opening item of define
  // mode.
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || r.Kind != kEdgeLoadKind) continue;
    for (int e = 1; e <= 4; ++e)
      for (int c = 0; c < 3; ++c) AddDistinctValue(v.Lists[size_t(c)], EdgeMean(r, c, e));
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

void TFETeherLoads::FoldEdge(const TTeherRec& r, int edge) {
  FoldDirection(survey_.CommonDirection,
                DirectionCode(LoadByte(r, EdgeLetterOffset(edge)), LoadByte(r, EdgeProjectionOffset(edge))));
  // The state stays apart from the value: a load of -1 or -2 is a value.
  for (int c = 0; c < 3; ++c) survey_.Mean[size_t(c)].Fold(EdgeMean(r, c, edge));
}

void TFETeherLoads::SurveySelection() {
  survey_ = TFETeherSurvey{};
  items_.clear();
  TDBVonalObj& lines = db_.Lines();
  TDBFeluletObj& surfaces = db_.Surfaces();
  TTeherRec r;
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!lines.HasFlag(line, kFlagsSelected)) continue;
    const uint8_t kind = lines.GetKind(line);
    if (kind != lkRib && kind != lkElementEdge) continue;
    const int32_t c = FindCarrier(int32_t(line), survey_.AmbiguousCount);
    if (c == 0) continue;
    // The common carrier goes from -2, unset, to the element number and to -1 once two carriers
    // differ.
    MergeIntValue(survey_.CommonCarrier, c, -1, -2);
    TEdgeItem item;
    item.Carrier = c;
    item.CarrierEdge = surfaces.IndexOfEdge(c, int32_t(line));
    const uint8_t cls = ClassOf(c);
    // The carrier's own record comes first; the neighbour is asked only when this edge of the
    // carrier has no load.
    if (const int32_t own = FirstLoadWithEdge(c, item.CarrierEdge); own > 0 && db_.Loads().GetLoad(own, r)) {
      item.HolderLoad = own;
      survey_.Classes |= cls;
      survey_.LoadedClasses |= cls;
      ++survey_.LoadedCount;
      FoldEdge(r, item.CarrierEdge);
    } else {
      // The load may sit on the element across the edge, which has its own number for the same
      // edge. Both are kept so that ApplyLoads can move the load to the carrier. The carrier's
      // class is noted as loaded, not the neighbour's, because the load will end up there.
      int32_t neighbourEdge = 0;
      int64_t neighbour = 0;
      int32_t held = 0;
      if (surfaces.FindEdgeNeighbour(c, item.CarrierEdge, nullptr, neighbourEdge, neighbour) && neighbour > 0)
        held = FirstLoadWithEdge(int32_t(neighbour), neighbourEdge);
      if (held > 0 && db_.Loads().GetLoad(held, r)) {
        item.HolderLoad = held;
        item.Neighbour = int32_t(neighbour);
        item.NeighbourEdge = neighbourEdge;
        survey_.LoadedClasses |= cls;
        ++survey_.LoadedCount;
        FoldEdge(r, neighbourEdge);
      } else {
        survey_.SomeUnloaded = true;
      }
    }
    survey_.Classes |= cls;
    items_.push_back(item);
  }
}

// False means that no dialog is shown: with an empty message there is nothing to load, otherwise
// the message holds title and text parted by a bar.
bool TFETeherLoads::ConfigureDialog(TSurfaceLoadDialogValues& v, std::string& message) const {
  const TFETeherSurvey& s = survey_;
  message.clear();
  // No selected line lies on a surface element.
  if (s.CommonCarrier == -2) return false;
  const uint8_t both = kClassMembrane | kClassPlate;
  // Membranes take only the in-plane components and plates only the normal one, so loaded edges of
  // both kinds share no field to modify. The test also holds when shells are among them.
  if ((s.LoadedClasses & both) == both) {
    message = Text(kTextRefusedTitle) + "|" + Text(kTextMixed) + Text(kTextMixedMore);
    return false;
  }
  v.ModifyEnabled = s.LoadedCount > 0;
  // An undecided carrier takes the load in its own axes only when every
  // carrier is a shell.
  v.DefineEnabled = !(s.AmbiguousCount > 0 && s.Classes != kClassShell);
  if (!v.ModifyEnabled && !v.DefineEnabled) {
    message = Text(kTextRefusedTitle) + "|" + Text(kTextUndecided) + Text(kTextUndecidedMore);
    return false;
  }
  // Entries 0 to 2 enable the directions, 3 to 5 the component fields. Direction 2 needs every
  // carrier decided, directions 0 and 1 need shells only.
  v.DefineEnables[0] = v.DefineEnables[1] = s.Classes == kClassShell;
  v.DefineEnables[2] = s.AmbiguousCount == 0;
  v.DefineEnables[3] = v.DefineEnables[4] = OffersInPlane(s.Classes);
  v.DefineEnables[5] = OffersNormal(s.Classes);
  v.ModifyEnables[0] = v.ModifyEnables[1] = s.LoadedClasses == kClassShell;
  v.ModifyEnables[2] = true;
  v.ModifyEnables[3] = v.ModifyEnables[4] = OffersInPlane(s.LoadedClasses);
  v.ModifyEnables[5] = OffersNormal(s.LoadedClasses);
  v.ModifyDirection = ModifyDirectionOf(s.CommonDirection);
  v.DefineDirection = 0;
  // Takes the first direction allowed. While DefineEnabled holds there is one: without ambiguous
  // carriers direction 2 is allowed, and with shells only direction 0 is.
  for (int32_t d = 0; d < 3; ++d)
    if (v.DefineEnables[size_t(d)]) {
      v.DefineDirection = d;
      break;
    }
  v.TickAll = s.LoadedCount == 1;
  // A single unloaded edge is enough to open in define mode.
  v.ModifyMode = !s.SomeUnloaded;
  for (size_t c = 0; c < 3; ++c) {
    v.DefineItems[c] = IndexInList(v.Lists[c], 0.0f);
    // -1 leaves the item open when the edges have no common mean for the component.
    v.ModifyItems[c] = s.Mean[c].HasValue() ? IndexInList(v.Lists[c], s.Mean[c].Value) : -1;
  }
  return true;
}

void TFETeherLoads::SetCaption(TSurfaceLoadDialogValues& v) const {
  v.Caption.clear();
  for (const TCaptionRow& row : kCaptions) {
    // The set must match a row exactly; a shell together with a plate does not fall under the
    // plate row.
    if (row.Classes != survey_.Classes) continue;
    v.Caption = survey_.CommonCarrier > 0
                    ? Format(Text(row.Single), SurfaceElementNumber(db_.Surfaces(), survey_.CommonCarrier))
                    : Text(row.Several);
  }
}

TFETeherLoads::TNew TFETeherLoads::NewOf(const TSurfaceLoadDialogValues& v) const {
  TNew n{};
  // In modify mode the direction is written only when its box is ticked.
  const int32_t direction = v.ModifyMode && !v.DirectionTicked ? -1 : v.Direction;
  n.Letter = LetterOfDirection(direction);
  n.Projection = ProjectionOfDirection(direction);
  n.Values = v.Values;
  return n;
}

// Bit c stands for component c: components 0 and 2 give 1 + 4 = 5. Modify mode goes by the ticks,
// define mode by the enabled fields.
uint32_t TFETeherLoads::ModifyMask(const TSurfaceLoadDialogValues& v) const {
  uint32_t mask = 0;
  for (int c = 0; c < 3; ++c)
    if (v.ModifyMode ? v.Ticked[size_t(c)] : v.FieldEnabled[size_t(c)]) mask |= 1u << c;
  return mask;
}

std::string TFETeherLoads::CheckModify(const TSurfaceLoadDialogValues& v) {
  const TNew n = NewOf(v);
  if (!v.ModifyMode) {
    double sum = 0;
    // Absolute values keep 5 and -5 from cancelling out and being refused as no load.
    for (const float x : n.Values) sum += std::fabs(double(x));
    return sum == 0 ? Text(kTextNoIntensity) : std::string();
  }
  const uint32_t mask = ModifyMask(v);
  int64_t withoutEffect = 0;
  TTeherRec r;
  for (const TEdgeItem& item : items_) {
    if (item.HolderLoad == 0 || !db_.Loads().GetLoad(item.HolderLoad, r)) continue;
    const int e = item.Neighbour ? item.NeighbourEdge : item.CarrierEdge;
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
      // The trial reads the start value only. A stored 4 with -4 added gives 0, and the edge
      // counts as without effect when the other components end at 0 too.
      float x = LoadSingle(r, EdgeStartOffset(c, e));
      if (mask & (1u << c)) x = v.Overwrite ? n.Values[size_t(c)] : x + n.Values[size_t(c)];
      sum += std::fabs(double(x));
    }
    if (sum == 0) ++withoutEffect;
  }
  if (withoutEffect == 0) return {};
  const int64_t selected = CountSelectedRibsAndKind5(db_.Lines());
  // Lines without a load are in the selected count but not in the other, so the "all" text appears
  // only when each counted line would lose its load.
  if (withoutEffect == selected) return Text(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(Text(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " + Text(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(withoutEffect));
}

void TFETeherLoads::AddEdgeRecord(const TTeherRec& r, int32_t surface, TFETeherApplied& out) {
  const int64_t load = db_.Loads().AddLoad(r);
  // Later lines of the same element find the record.
  if (surface >= 1 && surface <= chain_->Count()) {
    // The payload has to be the 32-bit type that FirstRecord reads back from the chain.
    const int32_t payload = int32_t(load);
    chain_->Append(surface, &payload);
  }
  out.Changed = true;
}

// Each item takes one of three ways: no load yet, where the edge is filled in the carrier's record
// or a new one; a load on the neighbour, which moves to the carrier; or a load on the carrier
// itself, changed in place. Afterwards emptied records are deleted and the step text is put
// together from the marked components.
TFETeherApplied TFETeherLoads::ApplyLoads(const TSurfaceLoadDialogValues& v) {
  TFETeherApplied out;
  const TNew n = NewOf(v);
  const uint32_t mask = ModifyMask(v);
  const bool define = !v.ModifyMode, overwrite = v.Overwrite;
  std::array<bool, 3> markers{};
  TDBTeherObj& loads = db_.Loads();
  auto note = [&](bool changed) { out.Changed = out.Changed || changed; };
  for (const TEdgeItem& item : items_) {
    if (!define && item.HolderLoad == 0) continue;
    ++out.WrittenCount;
    const int ce = item.CarrierEdge;
    // This record describes the carrier's edge alone. It becomes the new record when the carrier
    // has none, or else the source for that edge in the existing one.
    TTeherRec w{};
    w.Case = case_;
    w.Kind = kEdgeLoadKind;
    w.Entity = item.Carrier;
    SetLoadByte(w, EdgeFlagOffset(ce), 1);
    SetLoadByte(w, EdgeLetterOffset(ce), n.Letter);
    SetLoadByte(w, EdgeProjectionOffset(ce), n.Projection);
    TTeherRec holder{};
    // The holder is read again for each item, because an earlier item may have changed another
    // edge in the same record.
    const bool held = item.HolderLoad > 0 && loads.GetLoad(item.HolderLoad, holder);
    const int he = item.Neighbour ? item.NeighbourEdge : ce;
    if (item.Neighbour && held) {
      // A direction left open keeps the one the neighbour's edge had.
      if (n.Letter == kKeep) SetLoadByte(w, EdgeLetterOffset(ce), LoadByte(holder, EdgeLetterOffset(he)));
      if (n.Projection == kNoProjection)
        SetLoadByte(w, EdgeProjectionOffset(ce), LoadByte(holder, EdgeProjectionOffset(he)));
    }
    // Looked up now and not taken from the survey: an earlier item may have added this element's
    // record, and a second edge then joins it instead of starting another record.
    const int32_t own = FirstRecord(item.Carrier);
    TTeherRec r;
    // Only define mode comes here with an item that had no load. Components outside the mask keep
    // what the existing record holds, or 0 in a new one.
    if (!held) {
      if (own > 0 && loads.GetLoad(own, r)) {
        SetLoadByte(r, EdgeFlagOffset(ce), 1);
        SetLoadByte(r, EdgeLetterOffset(ce), n.Letter);
        SetLoadByte(r, EdgeProjectionOffset(ce), n.Projection);
        for (int c = 0; c < 3; ++c)
          if (mask & (1u << c)) SetEdgeValue(r, c, ce, n.Values[size_t(c)], n.Values[size_t(c)]);
        note(loads.SetLoad(own, r));
      } else {
        for (int c = 0; c < 3; ++c)
          if (mask & (1u << c)) SetEdgeValue(w, c, ce, n.Values[size_t(c)], n.Values[size_t(c)]);
        AddEdgeRecord(w, item.Carrier, out);
      }
      continue;
    }
    const bool holderBelongs = holder.Kind == kEdgeLoadKind &&
                               (holder.Entity == item.Carrier || (item.Neighbour && holder.Entity == item.Neighbour));
    // An open direction counts as the same. Otherwise the holder must belong to one of the two
    // elements and agree in both letter and projection.
    const bool sameDirection =
        n.Letter == kKeep || (holderBelongs && LoadByte(holder, EdgeLetterOffset(he)) == n.Letter &&
                              LoadByte(holder, EdgeProjectionOffset(he)) == n.Projection);
    if (item.Neighbour) {
      // The load leaves the neighbour's record for the carrier's; in another
      // direction it starts again from nothing.
      if (sameDirection)
        for (int c = 0; c < 3; ++c)
          SetEdgeValue(w, c, ce, LoadSingle(holder, EdgeStartOffset(c, he)), LoadSingle(holder, EdgeEndOffset(c, he)));
      // Adding 3 to a moved load of 2 to 4 gives 5 to 7, while after a change of direction it
      // gives 3 to 3. Overwriting with 3 gives 3 to 3 in both cases. Components outside the mask
      // keep the values moved over.
      for (int c = 0; c < 3; ++c) {
        if (!(mask & (1u << c))) continue;
        const float x = n.Values[size_t(c)];
        if (overwrite) SetEdgeValue(w, c, ce, x, x);
        else
          SetEdgeValue(w, c, ce, LoadSingle(w, EdgeStartOffset(c, ce)) + x, LoadSingle(w, EdgeEndOffset(c, ce)) + x);
      }
      // The carrier may have a record for its other edges; only this edge's slot is replaced in
      // it, so those loads stay.
      if (own > 0 && loads.GetLoad(own, r)) {
        SetLoadByte(r, EdgeFlagOffset(ce), 1);
        SetLoadByte(r, EdgeLetterOffset(ce), LoadByte(w, EdgeLetterOffset(ce)));
        SetLoadByte(r, EdgeProjectionOffset(ce), LoadByte(w, EdgeProjectionOffset(ce)));
        for (int c = 0; c < 3; ++c) {
          // For an overwrite the step text names a component only when its start value really
          // changes.
          if (overwrite && LoadSingle(r, EdgeStartOffset(c, ce)) != LoadSingle(w, EdgeStartOffset(c, ce)))
            markers[size_t(c)] = true;
          SetEdgeValue(r, c, ce, LoadSingle(w, EdgeStartOffset(c, ce)), LoadSingle(w, EdgeEndOffset(c, ce)));
        }
        note(loads.SetLoad(own, r));
      } else {
        AddEdgeRecord(w, item.Carrier, out);
        if (overwrite)
          for (int c = 0; c < 3; ++c)
            if (n.Values[size_t(c)] != 0) markers[size_t(c)] = true;
      }
    } else {
      // Starting from a full copy of the holder keeps the other edges when the whole record is
      // written back.
      r = holder;
      SetLoadByte(r, EdgeFlagOffset(ce), 1);
      if (n.Letter != kKeep) SetLoadByte(r, EdgeLetterOffset(ce), n.Letter);
      if (n.Projection != kNoProjection) SetLoadByte(r, EdgeProjectionOffset(ce), n.Projection);
      for (int c = 0; c < 3; ++c) {
        if (!(mask & (1u << c))) continue;
        const float x = n.Values[size_t(c)];
        if (overwrite) {
          if (LoadSingle(r, EdgeStartOffset(c, ce)) != x) markers[size_t(c)] = true;
          SetEdgeValue(r, c, ce, x, x);
        } else {
          // Start and end are raised by the same amount, so a load that varies along the edge
          // keeps its slope; an overwrite makes it uniform.
          SetEdgeValue(r, c, ce, LoadSingle(r, EdgeStartOffset(c, ce)) + x, LoadSingle(r, EdgeEndOffset(c, ce)) + x);
        }
      }
      note(loads.SetLoad(item.HolderLoad, r));
    }
    if (!overwrite)
      for (int c = 0; c < 3; ++c)
        if (n.Values[size_t(c)] != 0) markers[size_t(c)] = true;
    if (item.Neighbour) {
      // The moved load is taken off the neighbour only after its values have been copied,
      // otherwise the edge would be loaded twice or the values lost. This can leave the
      // neighbour's record without a loaded edge, which the deletion below picks up.
      const int32_t left = FirstLoadWithEdge(item.Neighbour, item.NeighbourEdge);
      if (left > 0 && loads.GetLoad(left, r)) {
        SetLoadByte(r, EdgeFlagOffset(item.NeighbourEdge), 0);
        for (int c = 0; c < 3; ++c) SetEdgeValue(r, c, item.NeighbourEdge, 0, 0);
        note(loads.SetLoad(left, r));
      }
    }
  }
  // Records left without a loaded edge go, in the same step.
  std::vector<int64_t> empty;
  TTeherRec each;
  // The numbers are gathered first and deleted in one call, so the table does not change under the
  // walk. The walk covers the edge records of each load case, not just the current one.
  for (int64_t i = 1; i <= loads.Count(); ++i)
    if (loads.GetLoad(i, each) && IsEmptyEdgeRecord(db_, each)) empty.push_back(i);
  if (!empty.empty()) {
    loads.DeleteLoads(empty);
    out.Deleted = int64_t(empty.size());
    out.Changed = true;
    // The old chain may still point to deleted records, so it is built anew from the table.
    chain_ = db_.Surfaces().BuildLoadChain(case_, uint64_t(1) << kEdgeLoadKind);
  }

  std::string text;
  const std::string sign = overwrite ? "" : "+";
  const bool global = n.Letter == 'G';
  const TMertekObj* unit = GetQuantityObject(kLineForceQuantity);
  for (int c = 0; c < 3; ++c) {
    const float x = n.Values[size_t(c)];
    // A define names each value other than 0; a modify names only the marked components.
    if (!(markers[size_t(c)] || (define && x != 0))) continue;
    const std::string item =
        SurfaceComponentCaption(c, global) + sign + "= " + (unit ? unit->FormatValue(x, true) : std::to_string(x));
    text = text.empty() ? item : text + "; " + item;
  }
  text = ExpandLetterEscapes(text, true);
  // With no component to name, StepText stays empty. A count stands in front only when more than
  // one edge was written.
  if (!text.empty())
    out.StepText = out.WrittenCount > 1 ? Format("%dx (%s)", out.WrittenCount, text) : Format("(%s)", text);
  return out;
}

// Returns 1 with the values filled in, 0 when there is nothing to copy and -1 when more than one
// side of the line is loaded.
int32_t TFETeherLoads::PickedValues(int32_t line, TSurfaceLoadPicked& p) {
  const int32_t s = LoadedSide(line);
  if (s == -1) return -1;
  if (s <= 0) return 0;
  const int32_t e = db_.Surfaces().IndexOfEdge(s, line);
  TTeherRec r;
  const int32_t load = FirstRecord(s);
  if (e < 1 || load == 0 || !db_.Loads().GetLoad(load, r)) return 0;
  const uint8_t cls = ClassOf(s);
  // Membranes fill the first two fields, plates the third and shells all three, so the dialog
  // takes over only what the picked element can carry.
  p.Fields = {(cls & (kClassMembrane | kClassShell)) != 0, (cls & (kClassMembrane | kClassShell)) != 0,
              (cls & (kClassPlate | kClassShell)) != 0};
  // A load that varies along the edge is copied as its mean: 2 to 4 arrives as 3.
  for (int c = 0; c < 3; ++c) p.Values[size_t(c)] = EdgeMean(r, c, e);
  p.Direction = DirectionOfLoad(LoadByte(r, EdgeLetterOffset(e)), LoadByte(r, EdgeProjectionOffset(e)));
  return 1;
}
