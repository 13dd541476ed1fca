/*
 * Draws the status text and runs a row of quick buttons that mirror and switch display settings of
 * the model and the active view. The constructor builds the buttons from a table; Update reads
 * model and view into a TQuickButtonInput, lets ComputeQuickButtons decide, and passes the answers
 * to Apply. Clicked goes the other way, writing a button's new position to the model or view, and
 * the next Update shows the result. Counts and the load test are cached by database, change serial
 * and, for loads, case. DataBase and View must both be set before a click has an effect.
 */
#include "ui/main/StatusButtons.h"

#include <algorithm>
#include <array>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Panels.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "ui/main/MenuTexts.h"
#include "ui/controls/SpdTrig.h"
#include "ui/views/Views.h"

// The text "!Saved" gives "Saved" in clMaroon and "?Saved" the same text in clHighlight; a mark in
// a later position stays in the text.
TStatusLook StatusLook(const std::string& text) {
  TStatusLook l;
  if (text.empty()) return l;
  l.Text = text;
  if (text[0] == '!' || text[0] == '?') {
    l.Colour = text[0] == '!' ? clMaroon : clHighlight;
    l.Text.erase(0, 1);
  }
  return l;
}

void DrawStatusPanel(TCanvas& c, const TRect& r, const std::string& text) {
  if (text.empty()) return;
  const TStatusLook l = StatusLook(text);
  c.Brush.Color = clBtnFace;
  c.FillRect(r);
  c.Font.Color = l.Colour;
  // A lone mark leaves no text, so the height of X stands in. In a panel 20 high, text 14 high
  // starts 3 below the top.
  c.TextOut(r.Left + 4, r.Top + (r.Height() - c.TextHeight(l.Text.empty() ? "X" : l.Text)) / 2, l.Text);
}

TQuickButtonCounts CountQuickButtons(const TKorvDataBase& db) {
  TQuickButtonCounts q;
  const std::array<std::vector<int32_t>, 3> lists = db.DisplaySwitchLists();
  // Index k ties the database's list to its button: 0 symbols, 1 local systems, 2 numbering, as
  // Update and Clicked use it.
  for (size_t k = 0; k < 3; ++k)
    q.Adaptive[k] = CountAdaptive(TAdaptiveButton(k), [&l = lists[k]](int32_t sw) {
      return std::find(l.begin(), l.end(), sw) != l.end();
    });
  q.HasParts = db.Parts().Count() > 0;
  q.HasSectionLinesOrPlanes = db.SectionLines().Count() > 0 || db.SectionPlanes().Count() > 0;
  return q;
}

namespace {

struct TButtonRow {
  const char* Name;
  bool Roll;
};
// Rows follow TQuickButtonId, because the constructor casts the row index to an id; the glyph
// table below must keep the same order. Roll picks a TSpeedTrig.
constexpr TButtonRow kButtons[kQuickButtonCount] = {
    {"sbAutoMetszes", false}, {"sbEgerGrid", false},   {"sbReszletek", true}, {"sbReszKijKapcs", false},
    {"sbMetszetek", true},    {"sbHalozat", false},    {"sbTeher", false},    {"sbSzimb", true},
    {"sbLokRendszer", true},  {"sbSzamozas", true},    {"sbHatterBe", true},  {"sbHatterAzon", true},
};
// The glyph of each button, a picture of the program.
constexpr const char* kGlyphs[kQuickButtonCount] = {
    "QB_AUTOMETSZES", "QB_EGERGRID", "QB_RESZLETEK", "QB_RESZKIJ",  "QB_METSZETEK", "QB_HALOZAT",
    "QB_TEHER",       "QB_SZIMB",    "QB_LOKRENDSZ", "QB_SZAMOZAS", "QB_HATTERBE",  "QB_HATTERAZON",
};
// Twelve buttons of 20 plus a margin of 2 at both sides make the panel 244 wide; button 3 starts
// at x 62.
constexpr int32_t kButtonWidth = 20, kButtonHeight = 19;
// Bit n stands for load kind n: if only kinds 0 and 3 are shown, the mask is 9.
TLoadKinds ShownLoadKinds() {
  TLoadKinds k = 0;
  for (int32_t kind = 0; kind < kLoadKindCount; ++kind)
    if (IsShownLoadKind(kind)) k |= TLoadKinds(1) << kind;
  return k;
}

}  // namespace

// Both handlers capture this, so the object must stay at its address while the buttons can fire.
TStatusButtons::TStatusButtons(TWinControl* owner, TWinControl* parent) {
  Panel = new TPanel(owner);
  Panel->SetName("pnlGyorsGombok");
  Panel->SetParent(parent);
  Panel->SetAlign(TAlign::alRight);
  Panel->SetBevelOuter(TBevelCut::bvNone);
  Panel->SetCaption("");
  Panel->SetWidth(kQuickButtonCount * kButtonWidth + 4);
  for (int32_t i = 0; i < kQuickButtonCount; ++i) {
    TSpeedButton* b = nullptr;
    if (kButtons[i].Roll) {
      auto* t = new TSpeedTrig(owner);
      const auto id = TQuickButtonId(i);
      t->SetTrigMeret(6);
      t->OnRoll = [this, id](TObject*) {
        if (OnRoll) OnRoll(id);
      };
      b = t;
    } else {
      b = new TSpeedButton(owner);
    }
    b->SetName(kButtons[i].Name);
    b->SetParent(Panel);
    b->SetFlat(true);
    // Lets a grouped button be clicked up again although no other button of its group goes down.
    b->AllowAllUp = true;
    b->SetShowHint(true);
    b->SetBounds(2 + i * kButtonWidth, 1, kButtonWidth, kButtonHeight);
    b->SetGlyphFile(PictureFolder() + kGlyphs[i] + ".bmp");
    const auto id = TQuickButtonId(i);
    b->OnClick = [this, id](TObject*) { Clicked(id); };
    Buttons[size_t(i)] = b;
  }
}

void TStatusButtons::ApplyTexts(const std::string& autoIntersectKey) {
  const auto text = [](int32_t id) { return ProgramText(id); };
  for (const TTextRow& row : MainWindowTextRows())
    for (TSpeedButton* b : Buttons)
      if (b->Name() == row.Control) {
        const TControlTexts t = BuildControlTexts(row, text);
        if (t.SetsHint) b->SetHint(t.Hint);
      }
  // Set after the table rows so that the hint with the key replaces one taken from the table.
  Button(qbAutoIntersect)->SetHint(AutoIntersectCaption(text, autoIntersectKey));
}

void TStatusButtons::Apply(TSpeedButton* b, const TQuickButtonState& s) {
  if (b->Enabled() != s.Enabled) b->SetEnabled(s.Enabled);
  // A toggle gets its group first, so that setting it down keeps it down.
  const int32_t group = s.GroupIndex;
  if (b->GroupIndex() != group) b->SetGroupIndex(group);
  // A button in group 0 is a plain push button, so a Down request is ignored there.
  if (b->Down() != (s.Down && group != 0)) b->SetDown(s.Down && group != 0);
  if (auto* t = dynamic_cast<TSpeedTrig*>(b)) t->AutoRoll = s.AutoRoll;
}

bool TStatusButtons::CaseHasShownLoads() {
  if (!DataBase || !View) return false;
  const int32_t loadCase = View->CaseId;
  // One answer is kept, so a change of the database, its serial or the case asks the loads again;
  // at an equal serial the model is taken as unchanged.
  if (loadsDb_ != DataBase || loadsSerial_ != DataBase->ChangeSerial() || loadsCase_ != loadCase) {
    loadsDb_ = DataBase;
    loadsSerial_ = DataBase->ChangeSerial();
    loadsCase_ = loadCase;
    loadsShown_ = DataBase->Loads().CaseHasLoadOfKinds(loadCase, ShownLoadKinds());
  }
  return loadsShown_;
}

void TStatusButtons::Update() {
  if (!DataBase || !View) {
    for (TSpeedButton* b : Buttons)
      if (b->Enabled()) b->SetEnabled(false);
    return;
  }
  if (countsDb_ != DataBase || countsSerial_ != DataBase->ChangeSerial()) {
    counts_ = CountQuickButtons(*DataBase);
    countsDb_ = DataBase;
    countsSerial_ = DataBase->ChangeSerial();
  }
  const TQuickButtonCounts& counts = counts_;
  TQuickButtonInput in;
  in.Adaptive = counts.Adaptive;
  const TViewPanel* v = View;
  in.Switch = [v](int32_t n) { return v->Switches.On(n); };
  in.AutoIntersect = DataBase->ModelSettings.AutoIntersect != 0;
  in.MouseGrid = DataBase->ModelSettings.MouseGrid != 0;
  in.HasSurfaceElements = DataBase->SurfaceCount() > 0;
  in.CaseHasShownLoads = CaseHasShownLoads();
  in.OwnLayerShown = View->OwnLayersVisible();
  in.FileLayerShown = View->DxfLayersVisible();
  in.ArchHasObjects = DataBase->Arch().GetObjectCount() > 0;
  in.HasParts = counts.HasParts;
  in.HasSectionLinesOrPlanes = counts.HasSectionLinesOrPlanes;
  in.DisplayKind = View->DisplayKind;
  const TQuickButtons q = ComputeQuickButtons(in);
  Apply(Button(qbSymbols), q.Adaptive[0]);
  Apply(Button(qbLocalSystems), q.Adaptive[1]);
  Apply(Button(qbNumbering), q.Adaptive[2]);
  // The plain toggles keep their groups.
  auto toggle = [](TQuickButtonState s, int32_t group) {
    s.GroupIndex = group;
    return s;
  };
  // Different group numbers keep the toggles independent, since speed buttons sharing a group
  // release one another; group 0 makes the last one a push button.
  Apply(Button(qbAutoIntersect), toggle(q.AutoIntersect, 1));
  Apply(Button(qbMouseGrid), toggle(q.MouseGrid, 3));
  Apply(Button(qbMesh), toggle(q.Mesh, 12));
  Apply(Button(qbLoads), toggle(q.Loads, 6));
  Apply(Button(qbLayersShown), toggle(q.LayersShown, 8));
  Apply(Button(qbLayersIdent), toggle(q.LayersIdentified, 9));
  Apply(Button(qbParts), toggle(q.Parts, 13));
  Apply(Button(qbSections), toggle(q.Sections, 14));
  Apply(Button(qbSelectParts), toggle(q.SelectParts, 0));
}

void TStatusButtons::Clicked(TQuickButtonId id) {
  if (!DataBase || !View) return;
  TKorvDataBase& db = *DataBase;
  TViewPanel& v = *View;
  TSpeedButton* b = Button(id);
  // The button has already changed position when the click arrives, so this is the new state.
  const uint8_t down = b->Down() ? 1 : 0;
  bool modified = true;
  switch (id) {
    case qbAutoIntersect:
      db.ModelSettings.AutoIntersect = down;
      break;
    case qbMouseGrid:
      db.ModelSettings.MouseGrid = down;
      break;
    case qbLoads:
    case qbMesh:
      v.SetSwitch(id == qbLoads ? kSwLoads : kSwMesh, down);
      v.Invalidate({0});
      break;
    case qbSymbols:
    case qbLocalSystems:
    case qbNumbering: {
      // Only a toggle switches, and only while the model still holds one kind.
      if (b->GroupIndex() == 0) return;
      // Counted afresh, since the cached counts date from the last Update. Ids 7 to 9 map to
      // indexes 0 to 2.
      const TQuickButtonCounts now = CountQuickButtons(db);
      const TAdaptiveCount& c = now.Adaptive[size_t(id - qbSymbols)];
      if (c.Kinds == 1) v.SetSwitch(c.Switch, down);
      v.Invalidate({0});
      break;
    }
    case qbParts: {
      bool anyOn = false;
      // Parts are numbered from 1. With no part shown the switch goes off even when the button is
      // down.
      for (int64_t p = 1; p <= v.PartsShown.Count() && !anyOn; ++p) anyOn = v.PartsShown.GetValue(p);
      v.SetSwitch(kSwParts, down && anyOn ? 1 : 0);
      v.Invalidate({0, 7});
      v.Repaint();
      modified = false;
      break;
    }
    case qbSelectParts: {
      TDBReszletObj& parts = db.Parts();
      if (parts.ShowSelectedParts() == 0) return;
      // Stops at the smaller count: with 5 parts and 3 entries in PartsShown, parts 1 to 3 are
      // copied.
      for (int64_t p = 1; p <= parts.Count() && p <= v.PartsShown.Count(); ++p)
        v.PartsShown.SetValue(p, parts.Shown(p));
      v.SetSwitch(kSwParts, 1);
      v.Invalidate({0, 7});
      v.Repaint();
      modified = false;
      break;
    }
    case qbSections:
      v.SetDisplayKind(down ? uint8_t(kSectionDisplayKind) : 0);
      v.SetSwitch(kSwSectionResults, down);
      v.Invalidate({0, 8});
      modified = false;
      break;
    case qbLayersShown:
      for (int32_t sw : {kSwBackgroundShown, kSwArchShown, kSwOwnLayersShown}) v.SetSwitch(sw, down);
      v.Invalidate({0, 4, 6});
      break;
    case qbLayersIdent:
      for (int32_t sw : {kSwBackgroundIdent, kSwArchIdent, kSwOwnLayersIdent}) v.SetSwitch(sw, down);
      v.FocusPanel();
      break;
    // The count is no button; it is listed so that the switch names all enumerators.
    case kQuickButtonCount:
      return;
  }
  // Display settings travel with the model: it counts as changed.
  if (modified) db.Changed({ckModified});
}
