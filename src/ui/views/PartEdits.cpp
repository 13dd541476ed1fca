/*
 * Keeps the model's part table and the views that display parts in step. The database holds the
 * parts and their members, while each view holds its own checked entries in PartsShown, indexed by
 * part number, so a renumbering or deletion concerns both. Membership passes through the selection
 * flags: a part is made by completing the selection and collecting what is flagged, and selecting
 * a part's members sets those flags again. Where the model changes, it changes first, and the
 * views are invalidated or recomputed afterwards so that they work from the final table.
 */
#include "ui/views/PartEdits.h"

#include <algorithm>

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {
template <class F>
void EachView(TModellViewDesktop& desktop, F&& f) {
  for (int32_t i = 1; i <= desktop.ViewCount(); ++i)
    if (TViewPanel* v = desktop.View(i)) f(*v);
}
}  // namespace

void RecomputePartFlags(TViewPanel& view) { view.UpdateChanges({vcRepaint, vcPartFlags}); }

std::vector<int64_t> SortPartsByName(TModellViewDesktop& desktop) {
  // Element j holds the old number of the part now at j + 1. With order {3, 1, 2}, new part 1
  // takes over the check of old part 3.
  std::vector<int64_t> order = desktop.Database->Parts().SortByName();
  const int64_t n = int64_t(order.size());
  EachView(desktop, [&](TViewPanel& v) {
    // The old checks are copied out first because the loop below overwrites the entries it would
    // otherwise still have to read. Parts beyond the view's entries count as unchecked.
    std::vector<uint8_t> old(size_t(n), 0);
    for (int64_t p = 1; p <= n && p <= v.PartsShown.Count(); ++p) old[size_t(p - 1)] = v.PartsShown.GetValue(p);
    for (int64_t j = 0; j < n; ++j) v.PartsShown.SetValue(j + 1, old[size_t(order[size_t(j)] - 1)] != 0);
  });
  return order;
}

namespace {

// Sets selection flags downwards: a surface brings its edges and corners, a line its end nodes.
// Numbers out of range are ignored, so callers may pass a reference of 0 untested.
struct TSelector {
  TKorvDataBase& db;
  void Node(int64_t n) {
    if (n >= 1 && n <= db.NodeCount()) db.Nodes().Flags().SetFlagState(n, kFlagsSelected, true);
  }
  void Line(int64_t l) {
    if (l < 1 || l > db.LineCount()) return;
    db.Lines().Flags().SetFlagState(l, kFlagsSelected, true);
    TLineInfoRec info{};
    db.Lines().GetLineInfo(l, info);
    Node(info.StartNode);
    Node(info.EndNode);
  }
  void Surface(int64_t s) {
    if (s < 1 || s > db.SurfaceCount()) return;
    db.Surfaces().Flags().SetFlagState(s, kFlagsSelected, true);
    TSurfaceRec r{};
    db.Surfaces().GetSurface(s, r);
    for (int c = 0; c < TDBFeluletObj::CornersOf(r); ++c) {
      Node(r.Corners[c]);
      Line(r.Edges[c]);
    }
  }
  // Contour 0 is taken as well as one contour per hole, so a domain with 2 holes is walked for c =
  // 0, 1 and 2. The domain's own flag is left to the caller.
  void DomainOutlines(int64_t d) {
    TDBRegioObj& domains = db.Domains();
    TRegioPoliDataA edges;
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      domains.GetOutline(d, c, edges);
      for (const TRegioPoliData& e : edges) Line(int64_t(e.Line));
    }
    for (int64_t h = 1; h <= domains.HoleCount(d); ++h) domains.SetHoleFlag(d, h, true, kFlagsSelected);
  }
};

bool Selected(TFlagsObj& flags, int64_t i) { return flags.HasFlag(i, kFlagsSelected); }

}  // namespace

int64_t MakePartFromSelection(TModellViewDesktop& desktop, const std::string& name) {
  TKorvDataBase& db = *desktop.Database;
  TDBReszletObj& parts = db.Parts();
  TPartRec rec{};
  rec.Name.Set(name.substr(0, 32));
  rec.Shown = 1;
  // The desktop checks the new part in every view.
  const int64_t p = parts.AddPart(rec);
  TSelector sel{db};
  TDBRegioObj& domains = db.Domains();
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    if (!Selected(domains.Flags(), d)) continue;
    sel.DomainOutlines(d);
  }
  // Elements that name a selected domain are added here; a Domain value outside 1 to Count belongs
  // to no domain and is passed over.
  for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
    TSurfaceRec r{};
    db.Surfaces().GetSurface(s, r);
    const int32_t d = r.Domain;
    if (d >= 1 && d <= domains.Count() && Selected(domains.Flags(), d)) sel.Surface(s);
  }
  // The chain is a second source of a domain's elements. It may hold fewer entries than there are
  // domains, hence the double bound.
  TChainFile& covered = domains.GetCoveredSurfaceChain();
  for (int64_t d = 1; d <= domains.Count() && d <= covered.Count(); ++d) {
    if (!Selected(domains.Flags(), d)) continue;
    covered.First(d);
    for (int32_t s = 0; covered.NextPayload(&s) != 0;) sel.Surface(s);
  }
  // A part stores no supports; a selected one contributes only the line or node it rests on.
  TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    if (!supports.HasFlag(i, kFlagsSelected)) continue;
    const TSupportRec& r = supports.Support(i);
    if (r.Kind == skLineGlobal || r.Kind == skLineEdge) sel.Line(r.Ref);
    else sel.Node(r.Node);
  }
  // Surfaces and lines the user selected directly have only their own flag so far; running them
  // through the selector adds their edges, corners and end nodes.
  for (int64_t s = 1; s <= db.SurfaceCount(); ++s)
    if (Selected(db.Surfaces().Flags(), s)) sel.Surface(s);
  for (int64_t l = 1; l <= db.LineCount(); ++l)
    if (Selected(db.Lines().Flags(), l)) sel.Line(l);
  // The order of the tables must match the member kinds counting up from pmNode, since k both
  // picks the table and gives the kind. Collecting has to come after all the passes above, or
  // completed entities would be left out.
  TFlagsObj* tables[4] = {&db.Nodes().Flags(), &db.Lines().Flags(), &db.Surfaces().Flags(), &domains.Flags()};
  const int64_t counts[4] = {db.NodeCount(), db.LineCount(), db.SurfaceCount(), domains.Count()};
  for (uint8_t k = 0; k < 4; ++k) {
    std::vector<int32_t> list;
    for (int64_t i = 1; i <= counts[k]; ++i)
      if (Selected(*tables[k], i)) list.push_back(int32_t(i));
    parts.AddMembers(p, int32_t(list.size()), list.data(), uint8_t(pmNode + k));
  }
  // The part was added while still empty, so views in parts mode need their flags computed again
  // now that it has members.
  EachView(desktop, [](TViewPanel& v) {
    if (v.GetSwitch(swPartsDisplay)) RecomputePartFlags(v);
  });
  desktop.ClearSelection(true);
  return p;
}

void SelectPartMembers(TModellViewDesktop& desktop, int64_t p) {
  TKorvDataBase& db = *desktop.Database;
  // Without this, the members would be added to whatever was selected before.
  db.SelectAll(false);
  TReszletAdatA members;
  db.Parts().GetMembers(p, members);
  TSelector sel{db};
  for (const TReszletAdat& m : members) {
    const int32_t i = m.Index;
    switch (m.Kind) {
      case pmNode: sel.Node(i); break;
      case pmLine: sel.Line(i); break;
      case pmSurface: sel.Surface(i); break;
      case pmDomain:
        // The selector has no step for domains, so the range is tested here. Only the domain and
        // its holes are flagged, not its outline lines.
        if (i >= 1 && i <= db.Domains().Count()) {
          db.Domains().Flags().SetFlagState(i, kFlagsSelected, true);
          for (int64_t h = 1; h <= db.Domains().HoleCount(i); ++h) db.Domains().SetHoleFlag(i, h, true, kFlagsSelected);
        }
        break;
      default: break;
    }
  }
  EachView(desktop, [](TViewPanel& v) {
    v.Invalidate({vcRepaint});
    RecomputePartFlags(v);
  });
}

// The stored flag is set even if no view needs a change. A view with the parts display off still
// records the check, but is neither invalidated nor recomputed.
void SetPartChecked(TModellViewDesktop& desktop, int64_t p, bool on, bool allWindows, bool immediate) {
  desktop.Database->Parts().SetPartShown(p, on);
  auto apply = [&](TViewPanel& v) {
    // A part past the view's entries counts as unchecked: with 4 entries, unchecking part 6 does
    // nothing, while checking it goes on to SetValue.
    if (p > v.PartsShown.Count() && !on) return;
    if (p <= v.PartsShown.Count() && v.PartsShown.GetValue(p) == on) return;
    v.PartsShown.SetValue(p, on);
    if (!v.GetSwitch(swPartsDisplay)) return;
    v.Invalidate({vcPartFlags});
    if (immediate) RecomputePartFlags(v);
  };
  if (allWindows) EachView(desktop, apply);
  else if (TViewPanel* v = desktop.ActiveView()) apply(*v);
}

void ApplyPartsDisplay(TModellViewDesktop& desktop, bool display, bool allWindows, bool closing) {
  TViewPanel* active = desktop.ActiveView();
  // The plain case touches the active view alone. Switching off a display that is already off does
  // nothing, but switching on one that is already on still recomputes it.
  if (!allWindows && !closing) {
    if (!active || (!display && !active->GetSwitch(swPartsDisplay))) return;
    active->SetSwitch(swPartsDisplay, display);
    active->Invalidate({vcPartFlags});
    RecomputePartFlags(*active);
    return;
  }
  EachView(desktop, [&](TViewPanel& v) {
    bool changed = false;
    // When closing without allWindows only the active view may change its switch, though the loop
    // visits every view.
    if ((allWindows || &v == active) && (v.GetSwitch(swPartsDisplay) != 0) != display) {
      v.SetSwitch(swPartsDisplay, display);
      changed = true;
    }
    // A view just switched off must be refreshed too, to drop the parts filter; the others are
    // refreshed only while in parts mode.
    if (changed || v.GetSwitch(swPartsDisplay)) {
      v.Invalidate({vcPartFlags});
      RecomputePartFlags(v);
    }
  });
}

void DeletePartInViews(TModellViewDesktop& desktop, int64_t p, bool immediate) {
  TDBReszletObj& parts = desktop.Database->Parts();
  if (p < 1 || p > parts.Count()) return;
  // The affected views are gathered before the deletion, because afterwards neither their entries
  // nor their switch tells that they showed the part.
  std::vector<TViewPanel*> affected;
  EachView(desktop, [&](TViewPanel& v) {
    if (v.GetSwitch(swPartsDisplay) && p <= v.PartsShown.Count() && v.PartsShown.GetValue(p)) affected.push_back(&v);
  });
  // The desktop drops the view entries and, with no part left, the parts display.
  parts.DeletePart(p);
  for (TViewPanel* v : affected) {
    v->Invalidate({vcPartFlags});
    if (immediate) RecomputePartFlags(*v);
  }
}

// The last checked part wins: entries 1, 0, 1 give 2 and set one to 3. With nothing checked, one
// keeps the caller's value, so test the count before using it.
int64_t CheckedPartCount(const TViewPanel& view, int64_t* one) {
  int64_t n = 0;
  for (int64_t p = 1; p <= view.PartsShown.Count(); ++p)
    if (view.PartsShown.GetValue(p)) {
      ++n;
      if (one) *one = p;
    }
  return n;
}
