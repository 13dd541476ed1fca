// The editor's tools on a real task panel: an editor state with a small
// section of known parts, the program-wide editor reference bound to it, the
// selection palette, and the editor's idle task on the stack. Drawing calls
// are counted, not drawn; error boxes are collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/tskSzelv.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskObj.h"

// A closed contour of straight edges of one part.
inline void SzelvDeskContour(std::vector<TSzelvSzakaszRec>& segs, std::vector<TestContour>& contours, uint8_t kind,
                             uint16_t part, const std::vector<std::pair<float, float>>& pts) {
  TestContour c{kind, {}};
  const size_t first = segs.size();
  AddEdges(segs, c, pts);
  for (size_t k = first; k < segs.size(); ++k) segs[k].Part = part;
  contours.push_back(c);
}

inline std::vector<std::pair<float, float>> SzelvDeskBox(float y0, float z0, float y1, float z1) {
  return {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}};
}

// A wall of a thin-walled section.
inline void SzelvDeskWall(std::vector<TSzelvSzakaszRec>& segs, uint16_t part, float y1, float z1, float y2, float z2,
                          float t = 0.1f) {
  segs.push_back(TestSeg(y1, z1, y2, z2, t));
  segs.back().Part = part;
}

class SzelvToolDesk : public ::testing::Test {
 public:
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

 protected:
  void SetUp() override {
    Boxes().clear();
    ShowErrorProc = [](const std::string& t) { Boxes().push_back(t); };
    ShowWarningProc = [](const std::string& t, int32_t) { Boxes().push_back(t); };
    TaskHooks() = TTaskHooks{};
    CreateTaskManager();
    SelectionPalette = &palette;
    palette.IsVisible = [this] { return paletteShown; };
    palette.OnShowWindow = [this](bool s) { paletteShown = s; };
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    panel = new TKorvTaskPanel(form, nullptr, 0, 0, 0, 1, 1);
    panel->SetParent(form);
    panel->Create();
    form->Show();
    TViewSettingsRec s;
    DefaultViewSettingsA(s);
    state.Create(s);
    state.PixelSize = [] { return 0.001; };
    editor.State = &state;
    editor.Panel = panel;
    editor.PaintElement = [this](int32_t e, bool normal) { painted.push_back({e, normal}); };
    SetSzelvSzerkEditor(&editor);
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (TaskManager) TaskManager->EndTasksFrom(kLevelNone);
    SetSzelvSzerkEditor(nullptr);
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    SelectionPalette = nullptr;
    TaskHooks() = TTaskHooks{};
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }

  // Section 1 replaced by the geometry; the outlines and the contour-hole
  // list follow.
  void Load(uint8_t kind, const std::vector<TSzelvSzakaszRec>& segs, const std::vector<TestContour>& contours,
            const std::vector<TStressPoint>& stressPoints = {}) {
    TSzelvenyRec rec = TestRecord("Test");
    for (const TStressPoint& p : stressPoints) rec.StressPoints[rec.StressPointCount++] = p;
    state.Sections.Clear();
    LoadOneSection(state.Sections, rec, kind, segs, contours);
    state.SectionType = kind == kGeomSolid ? kSzerkSolid : kSzerkThinWalled;
    state.Sections.ClearGraphs();
    state.NotifyChange(SzerkContentChange());
    state.RefreshOutlines(SzerkContentChange());
    RefreshContourHoleList(editor);
  }
  // Solid: contour part 1 [-1,1]² with hole part 2 [-0.2,0.2]², and a
  // separate block part 3 [2,3]x[-0.5,0.5]; two stress points.
  void LoadSolid() {
    std::vector<TSzelvSzakaszRec> segs;
    std::vector<TestContour> cs;
    SzelvDeskContour(segs, cs, kContourOutline, 1, SzelvDeskBox(-1, -1, 1, 1));
    SzelvDeskContour(segs, cs, kContourHole, 2, SzelvDeskBox(-0.2f, -0.2f, 0.2f, 0.2f));
    SzelvDeskContour(segs, cs, kContourOutline, 3, SzelvDeskBox(2, -0.5f, 3, 0.5f));
    Load(kGeomSolid, segs, cs, {{-0.5f, 0.5f}, {2.5f, 0}});
  }
  // Thin-walled: a square tube of four walls (part 1) and a strip (part 2).
  void LoadThin() {
    std::vector<TSzelvSzakaszRec> segs;
    SzelvDeskWall(segs, 1, -1, -1, 1, -1);
    SzelvDeskWall(segs, 1, 1, -1, 1, 1);
    SzelvDeskWall(segs, 1, 1, 1, -1, 1);
    SzelvDeskWall(segs, 1, -1, 1, -1, -1);
    SzelvDeskWall(segs, 2, 2, 0, 3, 0);
    Load(kGeomComposed, segs, {});
  }
  TDefaultTaszk* StartIdle() {
    auto t = std::make_unique<TSzelvenyDefaultTaszk>();
    TDefaultTaszk* idle = t.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(t)));
    return idle;
  }
  // The selected flags of section 1's elements, '1' or '0' each.
  std::string Elements() {
    std::string s;
    for (int32_t e : SectionElements(state.Sections)) s += state.Sections.HasSegmentFlag(e, kFlagSelected) ? '1' : '0';
    return s;
  }
  std::string Points() {
    std::string s;
    TSzelvenyRec rec;
    if (!state.Sections.GetSection(1, rec)) return s;
    for (int32_t k = 2; k <= rec.StressPointCount; ++k) s += state.Sections.IsStressPointSelected(k) ? '1' : '0';
    return s;
  }
  // The first outline polygon of an element.
  int64_t PolygonOf(int32_t element) {
    for (int64_t i = 1; i <= state.OutlinePolygons.Count(); ++i)
      if (PolygonElement(state.Sections, state.OutlinePolygons, i) == element) return i;
    return 0;
  }
  static TAzonositasRec SzelvHit(uint8_t kind, int32_t index) {
    TAzonositasRec h;
    h.Clear();
    h.Kind = h.FoundKind = kind;
    h.Index = index;
    h.SubIndex = 1;
    return h;
  }

  ShippedTexts texts;
  TKijeloloState palette;
  bool paletteShown = false;
  TForm* form = nullptr;
  TKorvTaskPanel* panel = nullptr;
  TSzelvSzerkState state;
  TSzelvSzerkEditor editor;
  std::vector<std::pair<int32_t, bool>> painted;
};
