// A small host for the column window's panels: it plays the window (the
// working lists, the flags and the controls that follow the active panel)
// and holds a form with the section panel on a plain desktop and the check
// page's desktop beside it.
#pragma once

#include <string>
#include <vector>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "sections/SzelvenyList.h"
#include "ui/views/TaskObj.h"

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

// The program's settings the panels draw with, put back afterwards.
class TVboProgramSettings {
 public:
  TVboProgramSettings() {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    ownQuantities_ = GetQuantityObject(30) == nullptr;
    if (ownQuantities_) CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);
    CreateTaskManager();
  }
  ~TVboProgramSettings() {
    FreeTaskManager();
    if (ownQuantities_) FreeQuantityObjects();
    CurrentUnits = units_;
    ProgramDir = programDir_;
    CloseTextTables();
    ProgramFonts = fonts_;
  }
  TVboProgramSettings(const TVboProgramSettings&) = delete;
  TVboProgramSettings& operator=(const TVboProgramSettings&) = delete;

 private:
  TFontSettings fonts_ = ProgramFonts;
  TUnitSystem units_ = CurrentUnits;
  std::string programDir_ = ProgramDir;
  bool ownQuantities_ = false;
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
