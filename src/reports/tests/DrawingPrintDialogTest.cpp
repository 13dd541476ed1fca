// The drawing print dialog over a source window: what it offers for the
// active view, a drawing printed to a queue of the print server (the page's
// header names the model file), a DXF page exported at 1:100 as an outside
// reader takes it, and a file output that fails in each format: the dialog
// stays open with the message, no file is left, and the screen's colours
// come back, as they do whenever the dialog closes. A diagram offers the
// whole figure only; the column check's two scales are kept per inch; the
// metafile's second filter writes an enhanced metafile; a bitmap size no
// bitmap can hold is warned about and cut down.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/devWMF.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Composer.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "reports/PrintDialogSettings.h"
#include "reports/Printer.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

// A frame 6 m wide and 4 m high drawn as its diagonal, in one panel of
// 600 x 400 pixels.
class DrawingPrintDialogTestGenerator : public TMetafileGenerator {
 public:
  void DrawPanel(int32_t, TPaintDevice& device) override { device.Line(0, 0, 6, 4); }
  int32_t PanelCount() override { return 1; }
  void GetPageSize(int32_t& w, int32_t& h) override {
    w = 600;
    h = 400;
  }
  void GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) override {
    xMin = 0;
    xMax = 6;
    yMin = 0;
    yMax = 4;
  }
  void GetPanelPlacement(int32_t, float& l, float& t, float& r, float& b) override {
    l = t = 0;
    r = b = 1;
  }
  bool IncludePanel(int32_t) override { return true; }
  int32_t UsesScale() override { return 0; }
  double ScaleX() override { return 1; }
  double ScaleY() override { return 1; }
  uint8_t PanelFitMode() override { return 0; }
  void RestorePanelView(int32_t) override {}
  void SavePanelView(int32_t) override {}
  void SetPanelZoom(int32_t, double, double, double) override {}
};

std::vector<std::string>& DrawingPrintDialogTestBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class DrawingPrintDialogTest : public PrintDialogsFixture {
 protected:
  void SetUp() override {
    EnsureApplication();
    PrintDialogsFixture::SetUp();
    ResetPrintDialogSettings();
    DrawingPrintDialogTestBoxes().clear();
    ShowWarningProc = [](const std::string& text, int32_t) { DrawingPrintDialogTestBoxes().push_back(text); };
    ShowErrorProc = [](const std::string& text) { DrawingPrintDialogTestBoxes().push_back(text); };
    finders_ = DrawingSourceHooks.Finders;
    DrawingSourceHooks.Finders[kDrawingSourceModelView] = [this](TDrawingSource& s) {
      s.Generator = &generator;
      s.ViewKind = viewKind;
      s.RenderMode = renderMode;
      s.DesktopWidth = 600;
      s.DesktopHeight = 400;
      s.WriteLayers = [](TPaintDevice& device) { device.AddStyle("FRAME_BARS", clBlue, 0); };
      return true;
    };
    savedModelDir_ = ModelDir;
    ModelDir = folder.Path();
    database.Create();
    database.ModelName = "portal_frame";
  }
  void TearDown() override {
    ModelDir = savedModelDir_;
    DrawingSourceHooks.Finders = finders_;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    PrintDialogsFixture::TearDown();
  }

  // The dialog over the model view, shown modally: work runs on the shown
  // dialog in each round the dialog is still open and answers its result.
  int RunDialog(const std::function<int(TfrmDrawing& dialog, int round)>& work) {
    auto* dialog = NewForm<TfrmDrawing>(nullptr);
    dialog->FDataBase = &database;
    dialog->SetSource(kDrawingSourceModelView);
    int round = 0;
    responder.OnShowModal = [&](TForm&) { return work(*dialog, round++); };
    const int result = dialog->ShowModal();
    dialog->Free();
    return result;
  }

  // Python's DXF reader on a file: what the script printed.
  static std::string DrawingPrintDialogTestEzdxf(const std::string& file, const std::string& script) {
    const std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys\nd=ezdxf.readfile(sys.argv[1])\n" + script +
                            "\" '" + file + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return "popen failed";
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int rc = ::pclose(p);
    return rc == 0 ? out : "failed: " + out;
  }

  TTestResponder responder;
  ScratchFolder folder;
  DrawingPrintDialogTestGenerator generator;
  TKorvDataBase database;
  int32_t viewKind = 0;
  uint8_t renderMode = 0;

 private:
  std::array<TDrawingSourceFinder, kDrawingSourceKinds> finders_;
  std::string savedModelDir_;
};

}  // namespace

TEST_F(DrawingPrintDialogTest, TheActiveViewDecidesScaleDxfAndMoving) {
  struct Case {
    const char* what;
    int32_t viewKind;
    uint8_t renderMode;
    bool scale, dxf, moving;
  };
  const std::vector<Case> cases = {
      {"axis view, wireframe", 0, 0, true, true, true},
      {"perspective view", 3, 0, false, true, true},
      {"hidden line", 0, 1, true, true, false},
      {"solid", 0, 2, true, true, false},
      {"rendered", 0, 3, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewKind = c.viewKind;
    renderMode = c.renderMode;
    RunDialog([&](TfrmDrawing& d, int) {
      EXPECT_EQ(d.Caption(), ProgramText(3835));
      d.btnDXF->SetChecked(c.dxf);
      if (!c.dxf) d.btnBMP->SetChecked(true);
      EXPECT_EQ(d.btnDXF->Enabled(), c.dxf);
      EXPECT_EQ(bool(d.FOutputs & kPrintOutputsMove), c.moving);
      EXPECT_EQ(d.rbArany->Enabled(), c.scale && c.dxf);
      EXPECT_TRUE(d.GroupBox4->Visible());
      EXPECT_TRUE(d.gbScale->Visible());
      EXPECT_FALSE(d.gbVasMeret->Visible());
      // A perspective view shows no scale after the preview.
      if (c.viewKind == 3) {
        d.rbTeljes->SetChecked(true);
        d.PreviewReady();
        EXPECT_EQ(d.edArany->Text(), "");
      }
      return mrCancel;
    });
  }
}

TEST_F(DrawingPrintDialogTest, ADrawingPrintedToTheQueueNamesTheModelFile) {
  korvan::test::TPrintServer* server = nullptr;
  ASSERT_NO_THROW(server = &korvan::test::SharedPrintServer());
  Printer().Refresh();
  ASSERT_FALSE(Printer().PrinterList().empty());
  const size_t before = server->Jobs().size();
  const int result = RunDialog([](TfrmDrawing& d, int) {
    d.btnNyomtato->SetChecked(true);
    d.rbArany->SetChecked(true);
    d.edArany->SetValueExt(100);
    d.cbFejlec->SetChecked(true);
    return mrOk;
  });
  EXPECT_EQ(result, mrOk);
  const std::vector<korvan::test::TPrintedJob> jobs = server->WaitForJobs(before + 1);
  ASSERT_EQ(jobs.size(), before + 1);
  const std::string text = korvan::test::PdfText(jobs.back().File);
  EXPECT_NE(text.find("portal_frame.kvs"), std::string::npos) << text;
  EXPECT_EQ(korvan::test::PdfPageCount(jobs.back().File), 1);
  EXPECT_TRUE(DrawingPrintDialogTestBoxes().empty());
}

TEST_F(DrawingPrintDialogTest, DxfAtOneToHundredIsReadBackWithItsLayersAndExtents) {
  for (const auto& [filter, version] : std::vector<std::pair<int, std::string>>{{1, "AC1015"}, {2, "AC1009"}}) {
    SCOPED_TRACE(filter);
    const std::string file = folder.File("frame" + std::to_string(filter) + ".dxf");
    responder.FileNames.push_back(file);
    std::string offeredName;
    responder.OnDialog = [&, filter = filter](TCommonDialog& dialog) {
      auto& save = static_cast<TOpenDialog&>(dialog);
      offeredName = save.FileName;
      save.FilterIndex = filter;
    };
    const int result = RunDialog([](TfrmDrawing& d, int) {
      d.btnDXF->SetChecked(true);
      d.rbArany->SetChecked(true);
      d.edArany->SetValueExt(100);
      return mrOk;
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(offeredName, "portal_frame.dxf");
    const std::string out = DrawingPrintDialogTestEzdxf(
        file,
        "print(d.dxfversion, 'FRAME_BARS' in d.layers)\n"
        "xs=[];ys=[]\n"
        "for e in d.modelspace().query('LINE'):\n"
        " xs+=[e.dxf.start.x,e.dxf.end.x];ys+=[e.dxf.start.y,e.dxf.end.y]\n"
        "print(max(xs)-min(xs), max(ys)-min(ys))");
    std::istringstream in(out);
    std::string dxfVersion, hasLayer;
    double width = 0, height = 0;
    in >> dxfVersion >> hasLayer >> width >> height;
    EXPECT_EQ(dxfVersion, version) << out;
    EXPECT_EQ(hasLayer, "True") << out;
    // 6 m x 4 m at 1:100: 60 mm x 40 mm on the page.
    EXPECT_NEAR(width, 60, 0.1) << out;
    EXPECT_NEAR(height, 40, 0.1) << out;
  }
  EXPECT_TRUE(DrawingPrintDialogTestBoxes().empty());
}

TEST_F(DrawingPrintDialogTest, AFailedFileOutputKeepsTheDialogOpenAndLeavesNoFile) {
  ApplyColorScheme(0, 0);
  const TDrawColorTable screen = DrawColors;
  const std::string missing = folder.File("missing/frame");
  struct Case {
    const char* what;
    std::string file;
    int32_t width;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"DXF into a missing folder", missing + ".dxf", 0, "DXF export|The file \"" + missing + ".dxf\""},
      {"bitmap into a missing folder", missing + ".bmp", 300, "Picture|The file \"" + missing + ".bmp\""},
      {"metafile into a missing folder", missing + ".wmf", 0, "Save drawing as metafile|The file \"" + missing + ".wmf\""},
      {"JPEG into a missing folder", missing + ".jpg", 300, "Picture|The file \"" + missing + ".jpg\""},
      // The metafile's second filter writes an enhanced metafile.
      {"EMF into a missing folder", missing + ".emf", 0, "Save drawing as metafile|The file \"" + missing + ".emf\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingPrintDialogTestBoxes().clear();
    const std::string ext = std::filesystem::path(c.file).extension().string();
    responder.FileNames.push_back(ext == ".emf" ? missing + ".wmf" : c.file);
    responder.OnDialog = [&ext](TCommonDialog& dialog) {
      if (ext == ".emf") static_cast<TOpenDialog&>(dialog).FilterIndex = 2;
    };
    DrawColors[1] = TColor(0x123456);
    bool openAfterFailure = false;
    const int result = RunDialog([&](TfrmDrawing& d, int round) {
      if (round == 1) {
        // The failed output left the dialog open with the screen's colours back.
        openAfterFailure = true;
        EXPECT_TRUE(DrawColors == screen);
        return int(mrCancel);
      }
      if (ext == ".dxf") d.btnDXF->SetChecked(true);
      else if (ext == ".wmf" || ext == ".emf") d.btnWMF->SetChecked(true);
      else if (ext == ".jpg") d.btnJPG->SetChecked(true);
      else d.btnBMP->SetChecked(true);
      if (c.width > 0) {
        d.coUnit->SetItemIndex(0);
        d.SetBitmapSize(TSize{c.width, 200});
      }
      return int(mrOk);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(openAfterFailure);
    ASSERT_EQ(DrawingPrintDialogTestBoxes().size(), 1u);
    EXPECT_EQ(DrawingPrintDialogTestBoxes()[0].substr(0, c.box.size()), c.box);
    EXPECT_FALSE(std::filesystem::exists(c.file));
    // Closed at last, the screen's colours are in force.
    EXPECT_TRUE(DrawColors == screen);
  }
  responder.OnDialog = nullptr;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.size();
}

TEST_F(DrawingPrintDialogTest, TheScreenColoursComeBackWhenTheDialogCloses) {
  ApplyColorScheme(0, 0);
  const TDrawColorTable screen = DrawColors;
  const std::string file = folder.File("frame.dxf");
  struct Case {
    const char* what;
    int result;
  };
  for (const Case& c : {Case{"cancelled", mrCancel}, Case{"a DXF file written", mrOk}}) {
    SCOPED_TRACE(c.what);
    if (c.result == mrOk) responder.FileNames.push_back(file);
    const int result = RunDialog([&](TfrmDrawing& d, int) {
      d.btnDXF->SetChecked(true);
      d.PreviewReady();
      // Whatever drawing ran last left other colours in force.
      DrawColors[1] = TColor(0x654321);
      return c.result;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(DrawColors == screen);
  }
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(DrawingPrintDialogTestBoxes().empty());
}

TEST_F(DrawingPrintDialogTest, DiagramsOfferTheWholeFigureOnlyAndTwoScalesAreKeptPerInch) {
  // A function diagram: the whole figure, even after a 1:N kept from the
  // last dialog; neither the scale nor the windows group.
  PrintDialogSettings().ScaleMode = 1;
  for (int32_t kind : {1, kDrawingSourceColumnCheck}) DrawingSourceHooks.Finders[size_t(kind)] = [this](TDrawingSource& s) {
    s.Generator = &generator;
    s.WindowCaption = "Diagram";
    return true;
  };
  auto run = [&](int32_t kind, int32_t columnView, const std::function<int(TfrmDrawing&)>& work) {
    auto* dialog = NewForm<TfrmDrawing>(nullptr);
    dialog->FDataBase = &database;
    dialog->FComposer->FColumnCheckView = columnView;
    dialog->SetSource(kind);
    responder.OnShowModal = [&](TForm&) { return work(*dialog); };
    const int result = dialog->ShowModal();
    dialog->Free();
    return result;
  };
  run(1, -1, [](TfrmDrawing& d) {
    EXPECT_EQ(d.Caption(), ProgramText(3836));
    EXPECT_TRUE(d.rbTeljes->Checked());
    EXPECT_FALSE(d.rbArany->Checked());
    EXPECT_FALSE(d.gbScale->Visible());
    EXPECT_FALSE(d.GroupBox4->Visible());
    EXPECT_FALSE(d.gbVasMeret->Visible());
    // Every file output is offered.
    for (TRadioButton* b : {d.btnWMF, d.btnDXF, d.btnBMP, d.btnJPG}) EXPECT_TRUE(b->Enabled()) << b->Name();
    return mrCancel;
  });

  // The column check's moment diagram: x 10 and y 50 per cm typed are
  // 25.4 and 127 per inch, shown as 1 and 5 per mm and kept for the run.
  const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
  responder.FileNames.push_back(folder.File("column.dxf"));
  run(kDrawingSourceColumnCheck, 2, [&](TfrmDrawing& d) {
    EXPECT_TRUE(d.gbVasMeret->Visible());
    EXPECT_FALSE(d.gbScale->Visible());
    d.btnDXF->SetChecked(true);
    d.rbSkalazottVas->SetChecked(true);
    d.coVunit->SetItemIndex(1);
    d.coVunitChange(nullptr);
    d.teXVas->SetText("10");
    d.teYVas->SetText("50");
    EXPECT_PRED2(near, d.FScaleXPerInch, 25.4);
    EXPECT_PRED2(near, d.FScaleYPerInch, 127);
    d.coVunit->SetItemIndex(0);
    d.coVunitChange(nullptr);
    EXPECT_PRED2(near, d.teXVas->ValueExt(), 1);
    EXPECT_PRED2(near, d.teYVas->ValueExt(), 5);
    EXPECT_PRED2(near, d.FScaleXPerInch, 25.4);
    EXPECT_PRED2(near, d.FScaleYPerInch, 127);
    return mrOk;
  });
  run(kDrawingSourceColumnCheck, 2, [&](TfrmDrawing& d) {
    EXPECT_TRUE(d.rbSkalazottVas->Checked());
    EXPECT_EQ(d.coVunit->ItemIndex(), 0);
    EXPECT_PRED2(near, d.FScaleXPerInch, 25.4);
    EXPECT_PRED2(near, d.FScaleYPerInch, 127);
    EXPECT_PRED2(near, d.teXVas->ValueExt(), 1);
    EXPECT_PRED2(near, d.teYVas->ValueExt(), 5);
    return mrCancel;
  });
}

TEST_F(DrawingPrintDialogTest, TheMetafilesSecondFilterWritesAnEnhancedMetafile) {
  // The user keeps the offered ".wmf" name but picks the second filter.
  responder.FileNames.push_back(folder.File("frame.wmf"));
  responder.OnDialog = [](TCommonDialog& dialog) { static_cast<TOpenDialog&>(dialog).FilterIndex = 2; };
  const int result = RunDialog([](TfrmDrawing& d, int) {
    d.btnWMF->SetChecked(true);
    return mrOk;
  });
  responder.OnDialog = nullptr;
  EXPECT_EQ(result, mrOk);
  EXPECT_FALSE(std::filesystem::exists(folder.File("frame.wmf")));
  std::ifstream in(folder.File("frame.emf"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 44u);
  // The header record first, with the " EMF" signature at byte 40.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
  EXPECT_TRUE(DrawingPrintDialogTestBoxes().empty());
}

TEST_F(DrawingPrintDialogTest, ABitmapSizeNoBitmapCanHoldIsWarnedAboutAndCutDown) {
  // The frame's 600 x 400 view keeps the picture at 3 : 2.
  const int result = RunDialog([](TfrmDrawing& d, int) {
    d.btnBMP->SetChecked(true);
    // In pixels a field holds at most 5000: a larger number is cut to it.
    d.coUnit->SetItemIndex(0);
    d.coUnitChange(nullptr);
    d.sex->SetValueExt(100000);
    d.sexUpdate(nullptr);
    TSize s;
    d.GetBitmapSize(s);
    EXPECT_EQ(s, (TSize{5000, 3333}));
    EXPECT_TRUE(DrawingPrintDialogTestBoxes().empty());
    // 100 inches at 1000 dpi: 10^5 x 66667 pixels, more than a bitmap holds.
    d.edDpi->SetValueInt(1000);
    d.edDpiUpdate(nullptr);
    d.coUnit->SetItemIndex(3);
    d.coUnitChange(nullptr);
    d.sex->SetValueExt(100);
    d.sexUpdate(nullptr);
    EXPECT_EQ(DrawingPrintDialogTestBoxes(),
              std::vector<std::string>{ProgramText(3703) + "|" + Format(ProgramText(3704), 100000, 66667)});
    d.GetBitmapSize(s);
    EXPECT_LE(int64_t(s.cx) * s.cy, kPrintBitmapMaxPixels);
    EXPECT_GT(s.cx, 10000);
    EXPECT_NEAR(double(s.cx) / s.cy, 1.5, 0.01);
    return mrCancel;
  });
  EXPECT_EQ(result, mrCancel);
}
