/*
 * Decides which check boxes the switch palettes offer for a model, and carries one showing of the
 * display settings through to the views. TakeActiveView fills the work and saved copies; Check
 * edits the work copy and, with immediate update on, passes the change to the views. Close either
 * puts the saved copy back or applies a work copy that was still waiting. It touches the undo step
 * just when Begin has opened one.
 */
#include "ui/main/DisplaySettings.h"

#include <algorithm>

#include "foundation/background/GeomList.h"
#include "model/core/ChangeSet.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "loads/data/DBTomegObj.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kValueNodes = 31, kValueLines = 32, kValueSurfaces = 28, kValueDomains = 68;
constexpr int32_t kSurfaceNumbers = 16, kMassValues = 55;
constexpr int32_t kDxfIdent = 6;

const std::vector<TSwitchRow> kSymbols = {
    {"cbGCsomopont", 12, 511},  {"cbGFeluletKp", 22, 2378}, {"cbGTartomany", 67, 392},
    {"cbGTamasz", 13, 532},     {"cbGRef", 24, 2379},       {"cbGSzelvenyAlak", 27, 2380},
    {"cbGCsuklok", 5, 2408},    {"cbGMerCsop", 69, 2410},   {"cbGVasPara", 34, 2381},
    {"cbGTomeg", 15, 537},
};
const std::vector<TSwitchRow> kNumbering = {
    {"cbCsomopont", 1, 511},    {"cbRacsrud", 7, 520},      {"cbRud", 2, 521},          {"cbBorda", 17, 522},
    {"cbFelulet", 16, 523},     {"cbTartomany", 71, 392},   {"cbTamasz", 35, 532},      {"cbMerevtest", 46, 533},
    {"cbRugo", 59, 534},        {"cbKontakt", 60, 535},     {"cbAnyag", 42, 541},       {"cbSzelveny", 41, 542},
    {"cbVastagsag", 54, 2392},  {"cbRef", 23, 2379},        {"cbTeherintenz", 43, 2393}, {"cbTomegintenz", 55, 2394},
    {"laErtekFeliras", 0, 3916}, {"cbErtCsp", 31, 3917},    {"cbErtVonal", 32, 3918},   {"cbErtFelulet", 28, 3919},
    {"cbErtTart", 68, 0},
};
const std::vector<TSwitchRow> kLocal = {
    {"cbLokRud", 9, 521},     {"cbLokBorda", 18, 522}, {"cbLokFelulet", 20, 523}, {"cbLokTartomany", 70, 392},
    {"cbLokTamasz", 51, 532}, {"cbLokRugo", 57, 534},  {"cbLokKontakt", 58, 2385},
};
const std::vector<TSwitchRow> kLayersShown = {
    {"cbKorvan", swOwnLayersShown, 5422}, {"cbDXF", swDxfShown, 5423}, {"cbArchiCAD", swArchShown, 2405}};
const std::vector<TSwitchRow> kLayersIdent = {
    {"cbKorvan", swOwnLayersIdent, 5422}, {"cbDXF", kDxfIdent, 5423}, {"cbArchiCAD", swArchIdent, 2405}};

bool Contains(const std::vector<int32_t>& list, int32_t n) { return std::find(list.begin(), list.end(), n) != list.end(); }

}  // namespace

const std::vector<TSwitchRow>& SwitchPaletteRows(TSwitchPalette palette) {
  switch (palette) {
    case spSymbols: return kSymbols;
    case spNumbering: return kNumbering;
    case spLocalSystems: return kLocal;
    case spLayersShown: return kLayersShown;
    default: return kLayersIdent;
  }
}

std::vector<bool> ShownSwitchRows(TSwitchPalette palette, const TKorvDataBase& db, bool valueLabels) {
  const std::vector<TSwitchRow>& rows = SwitchPaletteRows(palette);
  std::vector<bool> shown(rows.size(), false);
  if (palette == spLayersShown || palette == spLayersIdent) {
    TGeomList& bg = db.Background();
    // The three answers follow the row order of both layer tables: own, DXF, ArchiCAD. A row added
    // or moved there has to be matched here.
    shown[0] = bg.Layers().Count() > 0;
    shown[1] = bg.HasDXFLayers();
    shown[2] = db.Arch().GetObjectCount() > 0;
    return shown;
  }
  const auto lists = db.DisplaySwitchLists();
  // The model gives its lists of switches by position: 0 for symbols, 1 for local systems, 2 for
  // numbering.
  const std::vector<int32_t>& present = lists[palette == spSymbols ? 0 : palette == spLocalSystems ? 1 : 2];
  // Carries the answer for the surface number row (16) down to the surface value row (28). This
  // works because row 16 stands earlier in the numbering table; the other way round row 28 would
  // stay hidden.
  bool surfaces = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t s = rows[i].Switch;
    if (palette == spNumbering && (s == 0 || s == kValueNodes || s == kValueLines)) {
      shown[i] = valueLabels;
    } else if (palette == spNumbering && s == kValueSurfaces) {
      shown[i] = valueLabels && surfaces;
    } else if (palette == spNumbering && s == kValueDomains) {
      shown[i] = false;
    } else if (palette == spNumbering && s == kMassValues) {
      // Mass values depend on the model having masses, not on the switch lists.
      shown[i] = db.Masses().Count() > 0;
    } else {
      shown[i] = Contains(present, s);
    }
    if (palette == spNumbering && s == kSurfaceNumbers) surfaces = shown[i];
  }
  return shown;
}

bool SwitchRowChecked(TSwitchPalette palette, const TSwitchRow& row, const TViewSwitches& switches,
                      const TLayerVisibility& layers) {
  // Here a tick needs both the switch and the layer kind's own flag: with the DXF switch on but
  // layers.Dxf false, the box stays clear.
  if (palette == spLayersShown) {
    if (row.Switch == swOwnLayersShown) return layers.Own && switches.On(row.Switch);
    if (row.Switch == swDxfShown) return layers.Dxf && switches.On(row.Switch);
    return layers.Arch && switches.On(row.Switch);
  }
  return switches.On(row.Switch);
}

// ---- the dialog's showing ----

TDisplaySettingsEdit::TDisplaySettingsEdit(TModellViewDesktop& desktop, TDisplaySettingsEffects effects)
    : desktop_(desktop), effects_(std::move(effects)) {}

void TDisplaySettingsEdit::Begin() {
  std::string name = ProgramText(kUndoText);
  if (name.size() > 255) name.resize(255);
  desktop_.BeginUndoStep(name, kUndoMask);
  begun_ = true;
}

void TDisplaySettingsEdit::TakeActiveView() {
  if (const TViewPanel* v = desktop_.ActiveView()) Work = v->Switches;
  // The window's real state replaces what the view's switches say about it. This comes before
  // Saved is copied, so both copies start out equal.
  if (effects_.CoordWindowVisible) Work.Set(swCoordWindow, effects_.CoordWindowVisible() ? 1 : 0);
  Saved = Work;
}

void TDisplaySettingsEdit::Check(int32_t tag, bool on) {
  // Tags outside 1 to 100 are not stored. The tick is stored before the test below, so with
  // immediate update off it waits in the work copy until Close.
  if (tag >= 1 && tag <= 100) Work.Set(tag, on ? 1 : 0);
  if (!Immediate || !Shown) return;
  TViewPanel* active = desktop_.ActiveView();
  if (tag == swCoordWindow) {
    if (effects_.ShowCoordWindow) effects_.ShowCoordWindow(on);
  } else if (tag == swInfoPanel || tag == swLegend) {
    // These two switches go out alone, without the rest of the work copy.
    if (AllViews) desktop_.SetDisplaySwitch(tag, on ? 1 : 0);
    else if (active) active->SetSwitch(tag, on ? 1 : 0);
  } else {
    ApplyWork();
    // This switch also needs a geometry update, made in the same views that took the switches.
    // Views count from 1 to ViewCount.
    if (tag == swPartsDisplay) {
      if (AllViews) {
        for (int32_t i = 1; i <= desktop_.ViewCount(); ++i)
          if (TViewPanel* v = desktop_.View(i)) v->UpdateGeometry(false);
      } else if (active) {
        active->UpdateGeometry(false);
      }
    }
  }
}

void TDisplaySettingsEdit::ApplyWork() {
  if (AllViews) desktop_.SetDisplaySwitches(Work);
  else if (TViewPanel* v = desktop_.ActiveView()) v->SetAllSwitches(Work);
}

void TDisplaySettingsEdit::Close(bool accepted) {
  TViewPanel* active = desktop_.ActiveView();
  if (!accepted) {
    // Only the active view goes back; views the all-views option changed keep it.
    if (active && !(active->Switches == Saved)) {
      active->SetAllSwitches(Saved);
      active->UpdateGeometry(false);
    }
    if (begun_) desktop_.DiscardUndoStep();
    begun_ = false;
    return;
  }
  // With immediate update on, Check has already passed the ticks on as they were made.
  if (!Immediate) {
    ApplyWork();
    if (effects_.ShowCoordWindow) effects_.ShowCoordWindow(Work.On(swCoordWindow));
  }
  if (begun_) {
    desktop_.EndUndoStep("");
    desktop_.DiscardUndoStep();
  }
  begun_ = false;
  // Cancel returns earlier, so the model is marked modified on acceptance alone.
  desktop_.Database->Changed({ckModified});
}
