// A small host for the column window's panels: it plays the window (the
// working lists, the flags and the controls that follow the active panel)
// and holds a form with the section panel on a plain desktop and the check
// page's desktop beside it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "design/rccolumn/ui/tests/ColumnEndsCode.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyList.h"
#include "ui/views/TaskObj.h"
#include "ui/views/tests/PictureProgram.h"

class TVboTestHost : public TVBOWindowLink {
 public:
  TVboTestHost() : Columns(nullptr, 0) {
    Sections.CreatePlain();
    Data.Sections = &Sections;
    Data.Columns = &Columns;
    DefaultViewSettingsA(Data.Settings);
    Data.Settings.Switches[3] = 1;  // grid shown
    Data.Settings.Switches[4] = 1;  // as lines
    Data.Settings.CursorStep[1] = Data.Settings.CursorStep[2] = 0.1;
  }

  TVBOWindowData Data;
  TSzelvenyList Sections;
  TVBOKmtList Columns;
  TVBOMultiTaskDesktop* Results = nullptr;
  const TSwapVRIge* Rows = nullptr;
  const TDBSzabvanyObj* Code = nullptr;
  bool CheckEnabled = false;
  TVBOPanelControls Controls;
  int32_t ControlSyncs = 0;
  std::vector<int32_t> Pressed, Released;

  TVBOWindowData& WindowData() override { return Data; }
  TEUCinoutdrw* CheckDriver() override { return Results ? Results->Driver.get() : nullptr; }
  const TSwapVRIge* ForceRows() override { return Rows; }
  const TDBSzabvanyObj* DesignCode() override { return Code; }
  void SetCheckPageEnabled(bool enabled) override { CheckEnabled = enabled; }
  void ShowPanelControls(const TVBOPanelControls& c) override {
    Controls = c;
    ++ControlSyncs;
  }
  void BindViewActions(TTaskPanel* panel) override { Bound = panel; }
  TTaskPanel* Bound = nullptr;
  void ViewButtonPressed(uint8_t kind) override { Pressed.push_back(kind); }
  void ViewButtonReleased(uint8_t kind) override { Released.push_back(kind); }

  // Cross-section 1: a rectangle b wide (along y) and h high (along z), in m.
  void LoadRectangle(double b, double h) {
    Sections.AddRectangle(0, true, h, b);
    Data.CrossSectionIndex = 1;
    // As the window loads it: moved so that the reference point kept in the
    // record (from the box's lower left corner) is where it names.
    TSzelvenyRec rec;
    if (!Sections.GetSection(1, rec)) return;
    double y0, z0, y1, z1;
    Sections.GetBounds(1, y0, z0, y1, z1);
    Sections.MoveGeometry(1, true, -z0, -y0);
  }
  // Column section 1 with bars of diameter d (mm) at the points given (m).
  void AddBars(float d, const std::vector<std::pair<float, float>>& at) {
    if (Columns.Count() < 1) {
      TColumnSectionRec rec{};
      rec.CrossSection = 1;
      Columns.PutSection(1, rec);
    }
    for (const auto& [y, z] : at) Columns.AddBar(1, TColumnBarRec{y, z, d});
  }
  // Bars at the four corners of a b x h rectangle about its centre point
  // (cy, cz), c from the edges.
  void AddCornerBars(float d, double cy, double cz, double b, double h, double c) {
    const float y1 = float(cy - b / 2 + c), y2 = float(cy + b / 2 - c);
    const float z1 = float(cz - h / 2 + c), z2 = float(cz + h / 2 - c);
    AddBars(d, {{y1, z1}, {y2, z1}, {y2, z2}, {y1, z2}});
  }
};

// One level of a calculator output: N in kN and the (My, Mz) of each
// direction in kNm, as the file writes them (N, N·mm, the second moment
// with the file's sign).
inline TColumnLevel VboLevel(double N, std::initializer_list<std::pair<double, double>> moments) {
  TColumnLevel l;
  l.N = N * 1e3;
  int32_t j = 0;
  const int32_t d = int32_t(moments.size());
  for (const auto& [My, Mz] : moments) l.Points.push_back({double(j++) * 360.0 / d, My * 1e6, -Mz * 1e6});
  return l;
}

// A surface from -20 kN (pure compression) to 5 kN (pure tension) with
// diamonds of My 20 kNm and Mz 10 kNm at -10 kN.
inline std::string VboSmallSurface() {
  TColumnCalcOutput out;
  out.Levels = {VboLevel(-20, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}), VboLevel(-10, {{20, 0}, {0, 10}, {-20, 0}, {0, -10}}),
                VboLevel(0, {{15, 0}, {0, 8}, {-15, 0}, {0, -8}}), VboLevel(5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}})};
  return ColumnOutputText(out);
}

// A surface of 21 levels from -4000 kN to 1000 kN in 72 directions whose
// moment capacity peaks at 250 kNm near -1600 kN: a round contour, or one
// narrower about z by zFactor.
inline std::string VboRoundSurface(double zFactor = 1.0) {
  TColumnCalcOutput out;
  const double nc = -4000, nt = 1000, nb = -1600, mMax = 250;
  for (int32_t k = 0; k <= 20; ++k) {
    const double n = nc + (nt - nc) * k / 20.0;
    const double half = n < nb ? nb - nc : nt - nb;
    const double t = (n - nb) / half;
    const double m = (k == 0 || k == 20) ? 0 : std::max(0.0, mMax * (1 - t * t));
    TColumnLevel l;
    l.N = n * 1e3;
    for (int32_t j = 0; j < 72; ++j) {
      const double a = j * 5.0, r = a * std::numbers::pi / 180;
      l.Points.push_back({a, m * std::cos(r) * 1e6, -zFactor * m * std::sin(r) * 1e6});
    }
    out.Levels.push_back(std::move(l));
  }
  return ColumnOutputText(out);
}

// A row of one element: N and the end moments in kN and kNm, and whether
// its three variants hold.
inline TColumnForceRow VboRow(int32_t element, float N, float Mya, float Mza, float Myf, float Mzf, bool holds) {
  TColumnForceRow r;
  std::memset(&r, 0, sizeof r);
  r.Element = element;
  r.Check.N = N;
  r.Check.Mya = Mya;
  r.Check.Mza = Mza;
  r.Check.Myf = Myf;
  r.Check.Mzf = Mzf;
  r.Check.Result1 = r.Check.Result2 = r.Check.Result3 = holds;
  return r;
}

// The four rows of the check pictures, two holding and two not.
inline void VboFourRows(TSwapVRIge& rows) {
  rows.Add(VboRow(1, -1500, 100, 20, -80, 10, true), "LC1");
  rows.Add(VboRow(2, -2500, 60, -50, 40, 30, true), "LC2");
  rows.Add(VboRow(3, -1200, 290, 40, 260, -30, false), "LC3");
  rows.Add(VboRow(4, -3200, -200, 120, -150, 90, false), "LC4");
}

// Where the column pictures are written for a person to look at.
inline std::string VboPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../rccolumn-" + name + ".png";
}

// The program's settings the panels draw with, put back afterwards.
using TVboProgramSettings = TPictureProgram;

// The fixture of a picture test's child run on the X display: the
// program's settings for as long as the test runs.
class TVboPictureChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<TVboProgramSettings>();
  }
  void TearDown() override { settings.reset(); }
  std::unique_ptr<TVboProgramSettings> settings;
};

// A form with the section panel on a plain desktop (left) and the check
// page's desktop (right).
struct TVboTestForm {
  explicit TVboTestForm(TVboTestHost& host, int32_t width = 900, int32_t height = 460) {
    Form = new TForm(nullptr);
    Form->SetBounds(20, 20, width, height);
    // Each desktop fills a place of its own, as each fills its page of the window.
    InputPage = new TPanel(Form);
    InputPage->SetParent(Form);
    InputPage->SetBounds(0, 0, 400, 400);
    CheckPage = new TPanel(Form);
    CheckPage->SetParent(Form);
    CheckPage->SetBounds(410, 0, width - 420, height - 40);
    SectionDesktop = new TKorvTaskDesktop(Form, InputPage);
    SectionDesktop->SetMultiPanel(false);
    SectionDesktop->Create();
    Section = new TVBOEllTaskPanel(Form, SectionDesktop, &host);
    Section->Create();
    SectionDesktop->AddPanel(Section);
    Results = new TVBOMultiTaskDesktop(Form, CheckPage, &host);
    host.Results = Results;
    Results->Create();
  }
  ~TVboTestForm() { Form->Free(); }
  TVboTestForm(const TVboTestForm&) = delete;
  TVboTestForm& operator=(const TVboTestForm&) = delete;

  TForm* Form = nullptr;
  TPanel* InputPage = nullptr;
  TPanel* CheckPage = nullptr;
  TKorvTaskDesktop* SectionDesktop = nullptr;
  TVBOEllTaskPanel* Section = nullptr;
  TVBOMultiTaskDesktop* Results = nullptr;
};
