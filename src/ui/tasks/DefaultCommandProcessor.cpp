#include "ui/tasks/DefaultCommandProcessor.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ElementFilter.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/ObjDrotvaz.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Control.h"
#include "ui/tasks/ArchKindFilter.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/frmACHSzuro.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

bool AnyOf(const TObjKindSet& f, int first, int last) {
  for (int k = first; k <= last; ++k)
    if (f.Has(k)) return true;
  return false;
}

// The filter groups of select-all and the picks.
bool LineGroup(const TObjKindSet& f) { return AnyOf(f, 2, 12) || f.Has(23) || f.Has(25) || f.Has(26); }
bool SurfaceGroup(const TObjKindSet& f) { return AnyOf(f, 13, 17) || f.Has(23) || f.Has(25) || f.Has(26); }

// What the active view shows; everything without a view.
struct TShownIn {
  const TViewPanel* v;
  bool Node(int64_t i) const { return !v || v->IsNodeShown(i); }
  bool Line(int64_t i) const { return !v || v->IsLineShown(i); }
  bool Surface(int64_t i) const { return !v || v->IsSurfaceShown(i); }
  bool Domain(int64_t i) const { return !v || v->IsDomainShown(i); }
  bool Support(int64_t i) const { return !v || v->IsSupportShown(i); }
  bool Load(int64_t i) const { return !v || v->IsLoadShown(i); }
  bool Interface(int64_t i) const { return !v || v->IsInterfaceShown(i); }
  bool Dimension(int64_t i) const { return !v || v->IsDimensionShown(i); }
};

uint8_t SurfaceKind(const TDBFeluletObj& s, int64_t i) {
  TSurfaceRec r{};
  s.GetSurface(i, r);
  return r.Kind;
}

uint8_t DomainKind(const TDBRegioObj& d, int64_t i) {
  TDomainRec r{};
  d.GetDomain(i, r);
  return r.Props.Kind;
}

uint8_t SupportKind(const TDBTamaszObj& s, int64_t i, int32_t* ref = nullptr) {
  TSupportRec r{};
  s.GetSupport(i, r);
  if (ref) *ref = r.Ref;
  return r.Kind;
}

uint8_t LoadKind(const TDBTeherObj& l, int64_t i) {
  TTeherRec r{};
  l.GetLoad(i, r);
  return r.Kind;
}

int32_t RigidBodyOf(const TDBVonalObj& l, int64_t i) { return l.GetFpAttrValue(i); }

// A beam or rib on an elastic bed.
bool LineBedded(const TDBVonalObj& l, int64_t i) {
  const uint8_t kind = l.GetKind(i);
  if (kind != lkBeam && kind != lkRib) return false;
  // Copied through bytes: the packed record's floats are misaligned.
  float bed[3];
  const auto* bytes = reinterpret_cast<const uint8_t*>(&l.Attr(i));
  std::memcpy(bed, bytes + offsetof(TLineAttrRec, Raw) + offsetof(TBeamPart, Bed), sizeof bed);
  return bed[0] != 0 || bed[1] != 0 || bed[2] != 0;
}

// A surface element on an elastic foundation (by its element kind).
bool SurfaceBedded(const TDBFeluletObj& s, int64_t i) {
  const TSurfaceRec& r = s.Surface(i);
  float f[3];
  std::memcpy(f, reinterpret_cast<const uint8_t*>(&r) + offsetof(TSurfaceRec, Foundation), sizeof f);
  switch (Val(r.Kind)) {
    case ekPlaneStress:
    case ekPlaneStrain: return f[0] != 0 || f[1] != 0;
    case ekPlate: return f[2] != 0;
    case ekShell: return f[0] != 0 || f[1] != 0 || f[2] != 0;
    default: return false;
  }
}

bool MarkMode(const TDefaultTaszk& t) {
  return (CurrentShiftState() & ssAlt) != 0 || (t.Restriction & TDefaultTaszk::kMarkMode) != 0;
}

// The state s applied in mode 0 (set), 1 (clear) or 2 (toggled) to a flag.
// The filter member of an architectural object kind.
uint8_t ArchMember(uint16_t kind) { return TArchKindFilter::kFilterMember[kind]; }

bool Apply(uint8_t mode, bool current) { return mode == 0 ? true : mode == 1 ? false : !current; }

}  // namespace

// --- the summary ---

void TDeleteSummary::Add(const std::string& item) {
  if (!text_.empty()) text_ += "; ";
  text_ += item;
}

void TDeleteSummary::AppendCountText(int64_t count, int32_t one, int32_t several) {
  if (count <= 0) return;
  Add(FormatTextArgs(ProgramText(count == 1 ? one : several), {std::to_string(count)}));
}

void TDeleteSummary::AppendText(int32_t id) { Add(ProgramText(id)); }

// --- the processor ---

TDefaultCommandProcessor::TDefaultCommandProcessor(TDefaultTaszk* task) : TCommandProcessor(task), task_(task) {}

void TDefaultCommandProcessor::PrepareFilterWindows(TKorvTaszk*) {
  if (TKorvDataBase* db = task_->Database()) task_->NodeLines = &db->Nodes().GetLineChain();
  // A selection of architectural objects filters through its own window.
  if (dynamic_cast<TArchObjJelolTaszk*>(task_)) RefreshArchFilter();
  else RefreshPropertyFilter();
}

void TDefaultCommandProcessor::ApplyFilter(TKorvTaszk*) {
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  // Without the model's element filter every line, surface and domain is
  // included.
  const TElementFilter* filter = db->ElementFilter();
  const TObjKindSet f = task_->GetPaletteFilter();
  TDBCspObj& nodes = db->Nodes();
  nodes.Flags().SetBitAll(kFlagsCandidate, f.Has(0));

  TDBVonalObj& lines = db->Lines();
  const int64_t nl = lines.Count();
  for (int64_t j = 1; j <= nl; ++j) {
    const uint8_t kind = lines.GetKind(j);
    lines.Flags2().SetFlagState(j, kFlagsCandidate, f.Has(1) && (kind == lkRib || kind == 5));
  }
  if (f.Has(2)) {
    lines.Flags().SetBitAll(kFlagsCandidate, true);
    if (filter)
      for (int64_t j = 1; j <= nl; ++j)
        if (!filter->LineIncluded(j)) lines.Flags().ClearFlags(j, kFlagsCandidate);
  } else {
    lines.Flags().SetBitAll(kFlagsCandidate, false);
    if (AnyOf(f, 3, 12))
      for (int64_t j = 1; j <= nl; ++j) {
        const uint8_t kind = lines.GetKind(j);
        const bool e = !filter || filter->LineIncluded(j);
        bool on = false;
        switch (kind) {
          case 0: on = f.Has(3) && e; break;
          case 1: on = f.Has(4) && e; break;
          case 2: on = (f.Has(5) || (f.Has(6) && lines.Flags().HasFlag(j, 0x20))) && e; break;
          case 3: on = f.Has(11); break;
          case 4: on = f.Has(10); break;
          case 5: on = f.Has(6); break;
          case 6: on = f.Has(7); break;
          case 7: on = f.Has(9) && RigidBodyOf(lines, j) == 0; break;
          case 8: on = f.Has(12); break;
          default: break;
        }
        if (on) lines.Flags().SetFlags(j, kFlagsCandidate);
      }
  }
  if (f.Has(8))
    for (int64_t j = 1; j <= nl; ++j)
      if (RigidBodyOf(lines, j) != 0) lines.Flags().SetFlags(j, kFlagsCandidate);

  TDBFeluletObj& surfaces = db->Surfaces();
  surfaces.Flags().SetBitAll(kFlagsCandidate, f.Has(13));
  if (f.Has(13) && filter)
    for (int64_t j = 1; j <= surfaces.Count(); ++j)
      if (!filter->SurfaceIncluded(j)) surfaces.Flags().ClearFlags(j, kFlagsCandidate);
  if (!f.Has(13) && AnyOf(f, 14, 17))
    for (int64_t j = 1; j <= surfaces.Count(); ++j) {
      const uint8_t kind = SurfaceKind(surfaces, j);
      const bool e = !filter || filter->SurfaceIncluded(j);
      const bool on = kind == 0   ? f.Has(17)
                      : kind <= 2 ? f.Has(14) && e
                      : kind == 3 ? f.Has(15) && e
                                  : kind == 4 && f.Has(16) && e;
      if (on) surfaces.Flags().SetFlags(j, kFlagsCandidate);
    }

  // In the reinforcement tools only surfaces with reinforcement parameters.
  if (task_->Restriction & TDefaultTaszk::kReinforcedOnly)
    for (int64_t j = 1; j <= surfaces.Count(); ++j)
      if (!surfaces.HasDesignParams(j)) surfaces.Flags().ClearFlags(j, kFlagsCandidate);

  TDBRegioObj& domains = db->Domains();
  domains.Flags().SetBitAll(kFlagsCandidate, f.Has(18));
  if (f.Has(18) && filter)
    for (int64_t j = 1; j <= domains.Count(); ++j)
      if (!filter->DomainIncluded(j)) domains.Flags().ClearFlags(j, kFlagsCandidate);
  if (!f.Has(18) && AnyOf(f, 19, 21))
    for (int64_t j = 1; j <= domains.Count(); ++j) {
      const uint8_t kind = DomainKind(domains, j);
      const bool e = !filter || filter->DomainIncluded(j);
      const bool on = ((kind == 1 || kind == 2) ? f.Has(19) : kind == 3 ? f.Has(20) : kind == 4 && f.Has(21)) && e;
      if (on) domains.Flags().SetFlags(j, kFlagsCandidate);
    }
  domains.HoleFlags().SetBitAll(kFlagsCandidate, f.Has(22));

  TDBTamaszObj& supports = db->Supports();
  supports.Flags().SetBitAll(kFlagsCandidate, f.Has(23));
  if (!f.Has(23) && (f.Has(24) || f.Has(25)))
    for (int64_t j = 1; j <= supports.Count(); ++j) {
      const uint8_t kind = SupportKind(supports, j);
      if ((kind < 5 && f.Has(24)) || ((kind == 5 || kind == 6) && f.Has(25)))
        supports.Flags().SetFlags(j, kFlagsCandidate);
    }
  // Beds are supports too: the bedded beams, ribs and surface elements.
  if (f.Has(23) || f.Has(25))
    for (int64_t j = 1; j <= nl; ++j)
      if (LineBedded(lines, j)) lines.Flags().SetFlags(j, kFlagsCandidate);
  if (f.Has(23) || f.Has(26))
    for (int64_t j = 1; j <= surfaces.Count(); ++j)
      if (SurfaceBedded(surfaces, j)) surfaces.Flags().SetFlags(j, kFlagsCandidate);

  db->References().Flags().SetBitAll(kFlagsCandidate, f.Has(28));

  TDBTeherObj& loads = db->Loads();
  loads.Flags().SetBitAll(kFlagsCandidate, false);
  if (AnyOf(f, 29, 31))
    for (int64_t j = 1; j <= loads.Count(); ++j) {
      const uint8_t kind = LoadKind(loads, j);
      const bool on = ((kind == 31 || kind == 33) && (f.Has(29) || f.Has(30))) ||
                      ((kind == 32 || kind == 34 || kind == 35) && (f.Has(29) || f.Has(31)));
      if (on) loads.Flags().SetFlags(j, kFlagsCandidate);
    }

  TDBDimensionObj& dims = db->Dimensions();
  if (AnyOf(f, 40, 46)) {
    static constexpr int kMemberOfKind[9] = {41, 42, 43, -1, -1, 44, 45, 46, 47};
    for (int64_t j = 1; j <= dims.Count(); ++j) {
      if (f.Has(40)) {
        dims.SetFlags(j, kDimensionFilterFlag, true);
        continue;
      }
      const uint8_t kind = dims.GetKind(j);
      if (kind < 9 && kMemberOfKind[kind] >= 0) dims.SetFlags(j, kDimensionFilterFlag, f.Has(kMemberOfKind[kind]));
    }
  } else {
    for (int64_t j = 1; j <= dims.Count(); ++j) dims.SetFlags(j, kDimensionFilterFlag, false);
  }

  db->Interfaces().Flags().SetBitAll(kFlagsCandidate, f.Has(27));
}

bool TDefaultCommandProcessor::HasSelection(TKorvTaszk*) {
  TKorvDataBase* db = task_->Database();
  return db && (db->HasSelection() || db->Dimensions().SelectedCount() > 0 ||
                db->Interfaces().SelectedCount() > 0 || db->Domains().SelectedHoleCount() > 0 ||
                db->Lines().SelectedCount2() > 0);
}

void TDefaultCommandProcessor::PickObject(TKorvTaszk*, const TAzonositasRec& hit, int32_t redraw) {
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  TDefaultTaszk& t = *task_;
  const TObjKindSet f = t.GetPaletteFilter();
  const TShownIn shown{t.ActiveView()};
  const bool mark = MarkMode(t);
  const int32_t i = hit.Index;
  const uint8_t kind = hit.Kind;
  TDBVonalObj& lines = db->Lines();
  switch (kind) {
    case 0: {
      TFlagsObj& fl = db->Nodes().Flags();
      if (!f.Has(0) || i < 1 || i > db->Nodes().Count() || !shown.Node(i) || !fl.HasFlag(i, kFlagsCandidate)) return;
      if (!mark)
        t.SelectNode(i, !fl.HasFlag(i, kFlagsSelected), true);
      else if (fl.HasFlag(i, kFlagsSelected))
        t.MarkNode(i, !fl.HasFlag(i, kFlagsMarked), true);
      return;
    }
    case 1:
    case 2:
    case 3: {
      if (i < 1 || i > lines.Count()) return;
      if (kind == 1 && !mark && f.Has(1) && shown.Line(i) && lines.Flags2().HasFlag(i, kFlagsCandidate)) {
        t.SelectSecondaryLine(i, !lines.Flags2().HasFlag(i, kFlagsSelected), true);
        return;
      }
      if (!mark && LineGroup(f) && shown.Line(i) && lines.Flags().HasFlag(i, kFlagsCandidate)) {
        const bool state = !lines.Flags().HasFlag(i, kFlagsSelected);
        if (t.Restriction & TDefaultTaszk::kChainMode) {
          lines.Flags().SetFlagState(i, kFlagsSelected, state);
          t.SelectLineChain(i, true);
        } else if (!t.LinePicked(i, state, true)) {
          const int32_t member = lines.GetMember(i);
          if (member == 0)
            t.SelectLine(i, state, true);
          else
            t.SelectStructuralElement(member, state, true);
          if (f.Has(8) && RigidBodyOf(lines, i) != 0) t.SelectRigidBody(RigidBodyOf(lines, i), state, true);
        }
      }
      if (f.Has(25) && t.SupportDisplayOn()) {
        TDBTamaszObj& s = db->Supports();
        for (int64_t k = 1; k <= s.Count(); ++k) {
          int32_t ref = 0;
          const uint8_t sk = SupportKind(s, k, &ref);
          if ((sk == 5 || sk == 6) && ref == i && shown.Support(k) && s.Flags().HasFlag(k, kFlagsCandidate))
            t.SelectSupport(int32_t(k), !s.Flags().HasFlag(k, kFlagsSelected), true);
        }
      }
      return;
    }
    case 4:
    case 41: {
      TDBFeluletObj& s = db->Surfaces();
      if (mark || !SurfaceGroup(f) || i < 1 || i > s.Count() || !shown.Surface(i) ||
          !s.Flags().HasFlag(i, kFlagsCandidate))
        return;
      t.SelectSurface(i, !s.Flags().HasFlag(i, kFlagsSelected), true);
      return;
    }
    case 5:
    case 42: {
      TDBRegioObj& d = db->Domains();
      if (mark || !AnyOf(f, 18, 22) || i < 1 || i > d.Count() || !d.HasFlag(i, kFlagsCandidate)) return;
      const bool state = !d.HasFlag(i, kFlagsSelected);
      t.SelectDomain(i, state, true);
      for (int64_t h = 1; h <= d.HoleCount(i); ++h)
        if (d.HoleHasFlag(i, h, kFlagsCandidate)) t.SelectDomainHole(i, int32_t(h), state, true);
      return;
    }
    case 6: {
      TDBRegioObj& d = db->Domains();
      const int32_t h = hit.Hole;
      if (mark || !AnyOf(f, 18, 22) || i < 1 || i > d.Count() || h < 1 || h > d.HoleCount(i) ||
          !d.HoleHasFlag(i, h, kFlagsCandidate))
        return;
      t.SelectDomainHole(i, h, !d.HoleHasFlag(i, h, kFlagsSelected), true);
      return;
    }
    case 7:
    case 8: {
      TDBTamaszObj& s = db->Supports();
      if (!AnyOf(f, 23, 26) || i < 1 || i > s.Count() || !shown.Support(i) || !s.Flags().HasFlag(i, kFlagsCandidate))
        return;
      if (kind == 7) {
        if (!mark) t.SelectSupport(i, !s.Flags().HasFlag(i, kFlagsSelected), true);
        return;
      }
      int32_t line = 0;
      SupportKind(s, i, &line);
      if (line < 1 || line > lines.Count()) return;
      const bool state = !s.Flags().HasFlag(i, kFlagsSelected);
      if (t.Restriction & TDefaultTaszk::kChainMode) {
        t.SelectLine(line, state, true);
        t.SelectLineChain(line, true);
      } else if (const int32_t member = lines.GetMember(line); member != 0) {
        t.SelectStructuralElement(member, state, true);
      } else {
        t.SelectLine(line, state, true);
      }
      if (f.Has(8) && RigidBodyOf(lines, line) != 0) t.SelectRigidBody(RigidBodyOf(lines, line), state, true);
      return;
    }
    case 24: {
      if (mark) return;
      TDBInterfaceObj& e = db->Interfaces();
      if (i < 1 || i > e.Count()) return;
      TInterfaceRec r{};
      e.GetInterface(i, r);
      const int32_t line = r.Lines[0];
      const bool lineCandidate =
          r.Kind == ikNodes && line >= 1 && line <= lines.Count() && lines.Flags().HasFlag(line, kFlagsCandidate);
      if (f.Has(27) && shown.Interface(i) && e.Flags().HasFlag(i, kFlagsCandidate)) {
        const bool state = !e.Flags().HasFlag(i, kFlagsSelected);
        t.SelectInterface(i, state, true);
        if (lineCandidate) lines.Flags().SetFlagState(line, kFlagsSelected, state);
      } else if (lineCandidate) {
        t.SelectLine(line, !lines.Flags().HasFlag(line, kFlagsSelected), true);
      }
      return;
    }
    case 25: {
      TFlagsObj& fl = db->References().Flags();
      if (mark || !f.Has(28) || !t.ReferenceDisplayOn() || i < 1 || i > db->References().Count() ||
          !fl.HasFlag(i, kFlagsCandidate))
        return;
      t.SelectReference(i, !fl.HasFlag(i, kFlagsSelected), true);
      return;
    }
    case 26: {
      TDBTeherObj& l = db->Loads();
      if (!AnyOf(f, 29, 31) || !t.LoadDisplayOn() || i < 1 || i > l.Count() ||
          !l.Flags().HasFlag(i, kFlagsCandidate) || !shown.Load(i))
        return;
      t.SelectLoad(i, !l.IsSelected(i), true);
      return;
    }
    case 16:
    case 17:
    case 18: {
      // The object is in the sub-index; its kind must pass the filter.
      TArchModell& arch = db->Arch();
      const int32_t object = hit.SubIndex;
      if (object < 1 || object > arch.GetObjectCount()) return;
      const uint16_t k = arch.GetObjectType(object);
      if (k < akWall || k > akBeam || !f.Has(ArchMember(k)) || !ArchKindFilter().Passes(arch, object)) return;
      t.SelectArchObject(object, !arch.HasFlag(object, kArchSelected), true);
      return;
    }
    case 39:
    case 40: {
      TDBDimensionObj& d = db->Dimensions();
      if (!AnyOf(f, 40, 46) || i < 1 || i > d.Count() || !d.HasFlags(i, kDimensionFilterFlag) || !shown.Dimension(i))
        return;
      t.SelectDimension(i, !d.IsSelected(i), true, redraw != 0);
      return;
    }
    default:
      return;  // snaps, rulers, the editors' items: never picked
  }
}

void TDefaultCommandProcessor::SelectAll(TKorvTaszk*) {
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  TDefaultTaszk& t = *task_;
  TKijeloloState* palette = t.Palette();
  const uint8_t m = palette ? palette->GetMode() : TKijeloloState::kSelect;
  const TObjKindSet f = t.GetPaletteFilter();
  const TShownIn shown{t.ActiveView()};
  TFlagsObj& nodes = db->Nodes().Flags();
  const int64_t nn = db->Nodes().Count();
  const bool paletteShown = palette && palette->Visible();

  if (MarkMode(t)) {
    if (!f.Has(0)) return;
    for (int64_t i = 1; i <= nn; ++i) {
      if (!shown.Node(i) || !nodes.HasAllFlags(i, kFlagsCandidate | kFlagsSelected)) continue;
      if (m == 0 && !nodes.HasFlag(i, kFlagsMarked))
        t.MarkNode(int32_t(i), true, false);
      else if (m == 1)
        nodes.ClearFlags(i, kFlagsMarked);
      else if (m == 2)
        nodes.SetFlagState(i, kFlagsMarked, !nodes.HasFlag(i, kFlagsMarked));
    }
    if ((t.Restriction & TDefaultTaszk::kMarkMode) && paletteShown && m < 2) palette->SetMode(m == 0 ? 1 : 0);
    if (m != 0) t.InvalidateSelection();
    return;
  }

  auto set = [m](TFlagsObj& fl, int64_t i) {
    fl.SetFlagState(i, kFlagsSelected, Apply(m, fl.HasFlag(i, kFlagsSelected)));
  };
  if (f.Has(0))
    for (int64_t i = 1; i <= nn; ++i)
      if (shown.Node(i) && nodes.HasFlag(i, kFlagsCandidate)) {
        set(nodes, i);
        if (!nodes.HasFlag(i, kFlagsSelected)) nodes.ClearFlags(i, kFlagsMarked);
      }
  TDBVonalObj& lines = db->Lines();
  const int64_t nl = lines.Count();
  if (f.Has(1))
    for (int64_t i = 1; i <= nl; ++i)
      if (shown.Line(i) && lines.Flags2().HasFlag(i, kFlagsCandidate)) set(lines.Flags2(), i);
  if (LineGroup(f)) {
    // Rigid bodies touched: 1 a line of it was selected before, 2 it was not.
    std::vector<uint8_t> bodies;
    for (int64_t i = 1; i <= nl; ++i) {
      if (!shown.Line(i) || !lines.Flags().HasFlag(i, kFlagsCandidate)) continue;
      const bool before = lines.Flags().HasFlag(i, kFlagsSelected);
      set(lines.Flags(), i);
      const int32_t body = RigidBodyOf(lines, i);
      if (!f.Has(8) || body <= 0 || (m == 0 && before)) continue;
      if (size_t(body) >= bodies.size()) bodies.resize(size_t(body) + 1, 0);
      bodies[size_t(body)] = before ? 1 : 2;
    }
    if (!bodies.empty())
      for (int64_t i = 1; i <= nl; ++i) {
        const int32_t body = RigidBodyOf(lines, i);
        if (body <= 0 || size_t(body) >= bodies.size() || bodies[size_t(body)] == 0) continue;
        const bool on = m == 0 ? true : m == 1 ? false : bodies[size_t(body)] == 2;
        lines.Flags().SetFlagState(i, kFlagsSelected, on);
      }
  }
  if (SurfaceGroup(f)) {
    TDBFeluletObj& s = db->Surfaces();
    for (int64_t i = 1; i <= s.Count(); ++i)
      if (shown.Surface(i) && s.Flags().HasFlag(i, kFlagsCandidate)) set(s.Flags(), i);
  }
  if (AnyOf(f, 18, 22)) {
    TDBRegioObj& d = db->Domains();
    for (int64_t i = 1; i <= d.Count(); ++i) {
      if (!shown.Domain(i)) continue;
      if (d.HasFlag(i, kFlagsCandidate)) set(d.Flags(), i);
      for (int64_t h = 1; h <= d.HoleCount(i); ++h)
        if (d.HoleHasFlag(i, h, kFlagsCandidate))
          d.SetHoleFlag(i, h, Apply(m, d.HoleHasFlag(i, h, kFlagsSelected)), kFlagsSelected);
    }
  }
  if (AnyOf(f, 23, 26) && t.SupportDisplayOn()) {
    TDBTamaszObj& s = db->Supports();
    for (int64_t i = 1; i <= s.Count(); ++i)
      if (shown.Support(i) && s.Flags().HasFlag(i, kFlagsCandidate)) set(s.Flags(), i);
  }
  if (AnyOf(f, 29, 31) && t.LoadDisplayOn()) {
    TDBTeherObj& l = db->Loads();
    for (int64_t i = 1; i <= l.Count(); ++i)
      if (l.Flags().HasFlag(i, kFlagsCandidate) && shown.Load(i)) set(l.Flags(), i);
  }
  if (f.Has(28) && t.ReferenceDisplayOn()) {
    TFlagsObj& r = db->References().Flags();
    for (int64_t i = 1; i <= db->References().Count(); ++i)
      if (r.HasFlag(i, kFlagsCandidate)) set(r, i);
  }
  if (f.Has(27)) {
    TDBInterfaceObj& e = db->Interfaces();
    for (int64_t i = 1; i <= e.Count(); ++i)
      if (shown.Interface(i) && e.Flags().HasFlag(i, kFlagsCandidate)) set(e.Flags(), i);
  }
  if (AnyOf(f, 40, 46)) {
    TDBDimensionObj& d = db->Dimensions();
    for (int64_t i = 1; i <= d.Count(); ++i)
      if (shown.Dimension(i) && d.HasFlags(i, kDimensionFilterFlag)) d.SetSelected(i, Apply(m, d.IsSelected(i)));
  }
  // Architectural objects of the filter's kinds that the view shows.
  if (AnyOf(f, 32, 36)) {
    TArchModell& arch = db->Arch();
    const TViewPanel* view = t.ActiveView();
    for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
      const uint16_t k = arch.GetObjectType(i);
      if (k < akWall || k > akBeam || !f.Has(ArchMember(k)) || !view || !view->ArchObjectShown(i) ||
          !ArchKindFilter().Passes(arch, i))
        continue;
      arch.SetFlagState(i, kArchSelected, Apply(m, arch.HasFlag(i, kArchSelected)));
    }
  }
  if (paletteShown && m < 2) palette->SetMode(m == 0 ? 1 : 0);
  t.InvalidateSelection();
}

void TDefaultCommandProcessor::ClearSelection(TKorvTaszk*) {
  TModellViewDesktop* desktop = task_->Desktop();
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  // The architectural objects keep a selection of their own.
  if (task_->FilterHasArchObjects()) {
    db->Arch().SelectAll(false);
    if (desktop) desktop->InvalidateAllViews({vcRepaint, vcRedrawGL});
    return;
  }
  db->SelectAll(false);
  db->Lines().SelectAll2(false);
  db->Domains().SelectAllHoles(false);
  db->Interfaces().SelectAll(false);
  db->Dimensions().SelectAll(false);
  db->Members().SelectAll(false);
  if (desktop) desktop->InvalidateAllViews({vcRepaint, vcRedrawGL});
}

void TDefaultCommandProcessor::SaveSelection(TKorvTaszk*) {
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  if (task_->FilterHasArchObjects()) {
    db->Arch().SaveSelection();
    return;
  }
  db->SaveSelection();
  db->Nodes().Flags().SaveMarks();
  db->Lines().SaveSelection2();
  db->Domains().SaveHoleSelection();
  db->Interfaces().SaveSelection();
  db->Dimensions().SaveSelection();
}

void TDefaultCommandProcessor::RestoreSelection(TKorvTaszk*) {
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  if (task_->FilterHasArchObjects()) {
    db->Arch().RestoreSelection();
    task_->InvalidateSelection();
    return;
  }
  db->RestoreSelection();
  db->Nodes().Flags().RestoreMarks();
  db->Lines().RestoreSelection2();
  db->Domains().RestoreHoleSelection();
  db->Interfaces().RestoreSelection();
  db->Dimensions().RestoreSelection();
  // What is no longer a shown candidate loses its selection.
  const TShownIn shown{task_->ActiveView()};
  auto keep = [](TFlagsObj& fl, int64_t n, const std::function<bool(int64_t)>& ok) {
    for (int64_t i = 1; i <= n; ++i)
      if (fl.HasFlag(i, kFlagsSelected) && !(fl.HasFlag(i, kFlagsCandidate) && ok(i))) fl.ClearFlags(i, kFlagsSelected);
  };
  TFlagsObj& nodes = db->Nodes().Flags();
  keep(nodes, db->Nodes().Count(), [&](int64_t i) { return shown.Node(i); });
  for (int64_t i = 1; i <= db->Nodes().Count(); ++i)
    if (!nodes.HasFlag(i, kFlagsSelected)) nodes.ClearFlags(i, kFlagsMarked);
  keep(db->Lines().Flags(), db->Lines().Count(), [&](int64_t i) { return shown.Line(i); });
  keep(db->Lines().Flags2(), db->Lines().Count(), [&](int64_t i) { return shown.Line(i); });
  const bool supports = task_->SupportDisplayOn(), references = task_->ReferenceDisplayOn();
  keep(db->Supports().Flags(), db->Supports().Count(), [&](int64_t i) { return supports && shown.Support(i); });
  keep(db->Surfaces().Flags(), db->Surfaces().Count(), [&](int64_t i) { return shown.Surface(i); });
  TDBRegioObj& d = db->Domains();
  keep(d.Flags(), d.Count(), [&](int64_t i) { return shown.Domain(i); });
  for (int64_t i = 1; i <= d.Count(); ++i)
    for (int64_t h = 1; h <= d.HoleCount(i); ++h)
      if (d.HoleHasFlag(i, h, kFlagsSelected) && !(d.HoleHasFlag(i, h, kFlagsCandidate) && shown.Domain(i)))
        d.SetHoleFlag(i, h, false, kFlagsSelected);
  keep(db->References().Flags(), db->References().Count(), [&](int64_t) { return references; });
  keep(db->Interfaces().Flags(), db->Interfaces().Count(), [&](int64_t i) { return shown.Interface(i); });
  keep(db->Loads().Flags(), db->Loads().Count(), [&](int64_t i) { return shown.Load(i); });
  TDBDimensionObj& dims = db->Dimensions();
  for (int64_t i = 1; i <= dims.Count(); ++i)
    if (dims.IsSelected(i) && !(dims.HasFlags(i, kDimensionFilterFlag) && shown.Dimension(i))) dims.SetSelected(i, false);
  task_->InvalidateSelection();
}

bool TDefaultCommandProcessor::PrepareDrag(const TAzonKindSet& draggable) {
  TKorvDataBase* db = task_->Database();
  if (!db) return true;
  bool changed = false;
  auto drop = [&changed](bool notDraggable, TFlagsObj& fl) {
    if (notDraggable && fl.AnySelected()) {
      fl.SelectAll(false);
      changed = true;
    }
  };
  drop(!draggable.Has(0), db->Nodes().Flags());
  drop(!draggable.Has(3), db->Lines().Flags());
  drop(!draggable.Has(4), db->Surfaces().Flags());
  drop(!draggable.Has(26), db->Loads().Flags());
  if (!draggable.Has(39) && !draggable.Has(40) && db->Dimensions().SelectedCount() > 0) {
    db->Dimensions().SelectAll(false);
    changed = true;
  }
  if (changed) task_->InvalidateSelection();
  return true;
}

void TDefaultCommandProcessor::IsUnselected(TKorvTaszk*, const TAzonositasRec& hit, bool& result) {
  result = false;
  TKorvDataBase* db = task_->Database();
  if (!db) return;
  const int32_t i = hit.Index;
  switch (hit.Kind) {
    case 0: result = !db->Nodes().Flags().HasFlag(i, kFlagsSelected); break;
    case 1: case 2: case 3: case 22: result = !db->Lines().Flags().HasFlag(i, kFlagsSelected); break;
    case 4: result = !db->Surfaces().Flags().HasFlag(i, kFlagsSelected); break;
    case 5: result = !db->Domains().HasFlag(i, kFlagsSelected); break;
    case 6: result = !db->Domains().HoleHasFlag(i, hit.Hole, kFlagsSelected); break;
    case 7: case 8: result = !db->Supports().Flags().HasFlag(i, kFlagsSelected); break;
    case 24: result = !db->Interfaces().Flags().HasFlag(i, kFlagsSelected); break;
    case 26: result = !db->Loads().IsSelected(i); break;
    case 39: case 40: result = !db->Dimensions().IsSelected(i); break;
    default: break;
  }
}

void TDefaultCommandProcessor::StartDrag(TKorvTaszk*, const TAzonositasRec& hit) {
  const TVector3 point = hit.Point;
  std::unique_ptr<TTaskObj> tool;
  if (hit.Kind == 28) {
    tool = CreateRulerDragTask(kLevelDrag, hit.Index, point);
  } else if (hit.Kind == 39 || hit.Kind == 40) {
    TKorvDataBase* db = task_->Database();
    const uint8_t kind = db ? db->Dimensions().GetKind(hit.Index) : 12;
    if (kind <= 2 || (kind >= 5 && kind <= 8)) tool = CreateDimensionDragTask(hit.Index);
  } else {
    tool = CreateDragTask(kLevelDrag, point);
  }
  if (tool && task_->Manager) task_->Manager->StartTask(std::move(tool));
}

void TDefaultCommandProcessor::SelectInShape(TKorvTaszk*, const TSegmentTest& segment, const TPointTest& point) {
  TKorvDataBase* db = task_->Database();
  if (!db || !segment || !point) return;
  TDefaultTaszk& t = *task_;
  const TViewPanel* view = t.ActiveView();
  const TShownIn shown{view};
  auto project = [view](const TVector3& w) { return ShapePlanePoint(view, w); };
  auto nodeAt = [&](int32_t n) {
    TCoordRec p;
    db->Nodes().GetCoord(n, p);
    return project(p);
  };
  TDBVonalObj& lines = db->Lines();
  auto lineInside = [&](int32_t l) {
    if (l < 1 || l > lines.Count()) return false;
    const TLineNodeRec e = lines.Line(l);
    return segment(nodeAt(e.N1), nodeAt(e.N2));
  };
  TKijeloloState* palette = t.Palette();
  const uint8_t m = palette ? palette->GetMode() : TKijeloloState::kSelect;
  const TObjKindSet f = t.GetPaletteFilter();
  TFlagsObj& nodes = db->Nodes().Flags();
  const int64_t nn = db->Nodes().Count();

  if (MarkMode(t)) {
    // Marks of the selected shown nodes inside, candidates or not.
    for (int64_t i = 1; i <= nn; ++i) {
      if (!shown.Node(i) || !nodes.HasFlag(i, kFlagsSelected) || !point(nodeAt(int32_t(i)))) continue;
      nodes.SetFlagState(i, kFlagsMarked, Apply(m, nodes.HasFlag(i, kFlagsMarked)));
    }
    t.InvalidateSelection();
    return;
  }
  auto apply = [m](TFlagsObj& fl, int64_t i) { fl.SetFlagState(i, kFlagsSelected, Apply(m, fl.HasFlag(i, kFlagsSelected))); };
  if (f.Has(0))
    for (int64_t i = 1; i <= nn; ++i)
      if (shown.Node(i) && nodes.HasFlag(i, kFlagsCandidate) && point(nodeAt(int32_t(i)))) {
        apply(nodes, i);
        if (!nodes.HasFlag(i, kFlagsSelected)) nodes.ClearFlags(i, kFlagsMarked);
      }
  if (f.Has(1))
    for (int64_t i = 1; i <= lines.Count(); ++i) {
      if (!shown.Line(i) || !lines.Flags2().HasFlag(i, kFlagsCandidate)) continue;
      TVector3 mid;
      lines.GetMidPoint(i, mid);
      if (point(project(mid))) apply(lines.Flags2(), i);
    }
  if (LineGroup(f))
    for (int64_t i = 1; i <= lines.Count(); ++i)
      if (shown.Line(i) && lines.Flags().HasFlag(i, kFlagsCandidate) && lineInside(int32_t(i))) apply(lines.Flags(), i);
  if (f.Has(27)) {
    TDBInterfaceObj& e = db->Interfaces();
    for (int64_t i = 1; i <= e.Count(); ++i) {
      if (!shown.Interface(i) || !e.Flags().HasFlag(i, kFlagsCandidate)) continue;
      TInterfaceRec r{};
      e.GetInterface(i, r);
      if (r.Kind == ikNodes && lineInside(r.Lines[0])) apply(e.Flags(), i);
    }
  }
  if (SurfaceGroup(f)) {
    TDBFeluletObj& s = db->Surfaces();
    for (int64_t i = 1; i <= s.Count(); ++i) {
      if (!shown.Surface(i) || !s.Flags().HasFlag(i, kFlagsCandidate)) continue;
      TVector3 c;
      s.GetCentre(i, c);
      if (point(project(c))) apply(s.Flags(), i);
    }
  }
  if (AnyOf(f, 18, 22)) {
    TDBRegioObj& d = db->Domains();
    // A contour is inside when it has two edges or more and every edge is.
    auto contourInside = [&](int64_t dom, int64_t contour) {
      TRegioPoliDataA edges;
      d.GetOutline(dom, contour, edges);
      if (edges.size() < 2) return false;
      for (const TRegioPoliData& e : edges)
        if (!lineInside(e.Line)) return false;
      return true;
    };
    for (int64_t i = 1; i <= d.Count(); ++i) {
      if (!shown.Domain(i)) continue;
      if (d.HasFlag(i, kFlagsCandidate) && contourInside(i, 0)) apply(d.Flags(), i);
      for (int64_t h = 1; h <= d.HoleCount(i); ++h)
        if (d.HoleHasFlag(i, h, kFlagsCandidate) && contourInside(i, h))
          d.SetHoleFlag(i, h, Apply(m, d.HoleHasFlag(i, h, kFlagsSelected)), kFlagsSelected);
    }
  }
  if (AnyOf(f, 23, 26) && t.SupportDisplayOn()) {
    TDBTamaszObj& s = db->Supports();
    for (int64_t i = 1; i <= s.Count(); ++i) {
      if (!shown.Support(i) || !s.Flags().HasFlag(i, kFlagsCandidate)) continue;
      TSupportRec r{};
      s.GetSupport(i, r);
      const bool inside = (r.Kind == 5 || r.Kind == 6) ? lineInside(r.Ref) : point(nodeAt(r.Node));
      if (inside) apply(s.Flags(), i);
    }
  }
  if (f.Has(28) && t.ReferenceDisplayOn()) {
    TDBReferenciaObj& refs = db->References();
    for (int64_t i = 1; i <= refs.Count(); ++i) {
      if (!refs.Flags().HasFlag(i, kFlagsCandidate)) continue;
      TReferenceRec r{};
      refs.GetReference(i, r);
      const TVector3 p1 = r.P1, p2 = r.P2, p3 = r.P3;
      bool inside = false;
      if (r.Kind == rkPlane)
        inside = segment(project(p1), project(p2)) && segment(project(p2), project(p3)) && segment(project(p3), project(p1));
      else
        inside = point(project(p1));
      if (inside) apply(refs.Flags(), i);
    }
  }
  if (AnyOf(f, 32, 36) && view) {
    // An object is inside when every point of its wireframe is.
    TArchModell& arch = db->Arch();
    TObjDrotvaz& wire = arch.GetWireframe();
    const TCspKoordObj& points = wire.Points();
    for (int64_t o = 1; o <= wire.Count(); ++o) {
      TDrotvazEntry e{};
      if (!wire.GetEntry(o, e)) continue;
      TArchWireUser user{};
      std::memcpy(&user, e.User, sizeof user);
      const int32_t i = user.Object;
      if (i < 1 || i > arch.GetObjectCount() || user.NodeCount < 1) continue;
      const uint16_t k = arch.GetObjectType(i);
      if (k < akWall || k > akBeam || !f.Has(ArchMember(k)) || !view->ArchObjectShown(i) ||
          !ArchKindFilter().Passes(arch, i))
        continue;
      bool inside = true;
      for (int64_t n = user.FirstNode; inside && n < int64_t(user.FirstNode) + user.NodeCount; ++n) {
        TVector3 q;
        points.GetCoord(n, q);
        inside = point(project(q));
      }
      if (inside) arch.SetFlagState(i, kArchSelected, Apply(m, arch.HasFlag(i, kArchSelected)));
    }
  }
  t.InvalidateSelection();
}

void TDefaultCommandProcessor::StartShapeTask(TKorvTaszk*, int32_t shape) {
  const TTaskCursor* c = task_->AuxCursor() ? task_->AuxCursor() : task_->Cursor();
  const TVector3 start = c ? c->PressPoint : TVector3{};
  if (auto t = CreateShapeTask(shape, task_, start); t && task_->Manager) task_->Manager->StartTask(std::move(t));
}
