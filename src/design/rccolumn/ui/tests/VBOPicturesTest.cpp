// The column window's pictures: the copy gives a metafile (vector records)
// of a section or wireframe panel and the rendered bitmap of a surface
// shaded solid with edges; the clipboard metafile is 190 mm wide or 277 mm
// high at most and names the model file without its folder; the picture
// file is written whole in the chosen type (a stored type outside the four
// offers JPEG), the active panel or the whole page; a failure says so and
// leaves no file, a link planted at the name is replaced, not followed; the
// progress bar, the screen colours and the autosave timer come back on
// every way; the generator answers for the page shown; the print command
// opens the drawing print dialog with the window as its column check source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/VBOPictureRules.h"
#include "platform/system/SysFiles.h"
#include "design/rccolumn/ui/VBOPictures.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "model/AutoSaveTimer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "ui/controls/KvComp00.h"
#include "ui/tasks/tskKorv.h"

namespace fs = std::filesystem;

namespace {

std::string VpSurface() {
  TColumnCalcOutput out;
  for (int32_t k = 0; k <= 12; ++k) {
    const double n = -3000 + 3600.0 * k / 12;
    const double m = (k == 0 || k == 12) ? 0 : 200 * std::sin(M_PI * k / 12);
    TColumnLevel l;
    l.N = n * 1e3;
    for (int32_t j = 0; j < 36; ++j) {
      const double r = j * 10.0 * M_PI / 180;
      l.Points.push_back({j * 10.0, m * std::cos(r) * 1e6, -m * std::sin(r) * 1e6});
    }
    out.Levels.push_back(std::move(l));
  }
  return ColumnOutputText(out);
}

std::vector<uint8_t> VpRead(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> vpErrors;

// A window whose information lists fail to draw when told to.
struct TVpHost : TVboTestHost {
  bool Fail = false;
  void DrawInfoLists(TTaskPanel*, TPaintDevice&) override {
    if (Fail) throw std::runtime_error("no room for the lists");
  }
};

class VBOPictures : public ::testing::Test {
 protected:
  TVboProgramSettings settings;
  TVpHost host;
  std::unique_ptr<TVboTestForm> ui;
  TTestResponder responder;
  TAutoSaveTimer timer;
  TAutoSaveTimer* savedTimer = nullptr;
  std::unique_ptr<TKorvIniFile> ini;
  TKorvIniFile* savedIni = nullptr;
  fs::path folder;
  TProcessBar* savedBar = nullptr;
  int32_t barStarts = 0;

  void SetUp() override {
    folder = sys::CreatePrivateTempFolder("vbopictures");
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder / "Images_frame");
    savedIni = ProgramSettings;
    ini = std::make_unique<TKorvIniFile>((folder / "User_test.ini").string());
    ProgramSettings = ini.get();
    savedTimer = TaskAutoSaveTimer;
    TaskAutoSaveTimer = &timer;
    vpErrors.clear();
    ShowErrorProc = [](const std::string& text) { vpErrors.push_back(text); };
    ui = std::make_unique<TVboTestForm>(host);
    // The program's progress bar, counted while a picture is made.
    savedBar = ProcessBar;
    ProcessBar = new TProcessBar(ui->Form);
    ProcessBar->OnStart = [this](TObject*) { ++barStarts; };
    host.LoadRectangle(0.4, 0.4);
    host.AddCornerBars(25, 0.2, 0.2, 0.4, 0.4, 0.05);
    host.Data.UpdateSectionBox();
    ui->Form->Show();
    Application->ProcessMessages();
    ui->Section->ZoomAll();
  }
  void TearDown() override {
    ProcessBar = savedBar;
    ui.reset();
    Application->ProcessMessages();
    ShowErrorProc = nullptr;
    TaskAutoSaveTimer = savedTimer;
    ProgramSettings = savedIni;
    ini.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  TVBOPictureContext Context(bool checkPage) {
    TVBOPictureContext c;
    c.Window = &host;
    c.SectionPanel = ui->Section;
    c.SectionDesktop = ui->SectionDesktop;
    c.Results = ui->Results;
    c.CheckPage = checkPage;
    c.ModelFileName = (folder / "frame.kvs").string();
    c.ImagesFolder = (folder / "Images_frame").string() + "/";
    c.Caption = "Column check";
    return c;
  }
  // The check page with results and panel 1 in the surface mode.
  TVBOEllMultiTaskPanel* SurfacePanel(TGLShading shading) {
    TVBOMultiTaskDesktop& desk = *ui->Results;
    EXPECT_TRUE(desk.Driver->ReadOutputText(VpSurface())) << desk.Driver->Error();
    host.Data.ResultsValid = true;
    host.Data.CheckPage = true;
    TVBOEllMultiTaskPanel* p = desk.ResultPanel(1);
    for (int32_t l = 0; l < desk.Driver->LevelCount(); ++l) desk.Driver->SetLevelShown(p->ViewId(), l, true);
    p->SetMode(kVBOModeSurface);
    p->SetShading(shading);
    desk.SetAllSceneBounds();
    p->ZoomAll();
    desk.Activate(1);
    return p;
  }
  // Everything a picture takes is given back.
  void ExpectGivenBack(const char* what) {
    EXPECT_FALSE(timer.Suspended()) << what << ": the autosave timer runs again";
    const TDrawColorTable shown = DrawColors;
    ApplyColorScheme(0, 0);
    EXPECT_TRUE(shown == DrawColors) << what << ": the screen colours are back";
    EXPECT_EQ(ProcessBar->Depth(), 0) << what << ": the progress bar is finished";
  }
  // The colours of a printer, as a drawing on another device leaves them.
  static void PrinterColours() { ApplyColorScheme(1, 0); }
};

}  // namespace

TEST_F(VBOPictures, CopyGivesVectorsOfTheSectionAndAWireframeAndABitmapOfASolidSurface) {
  const uint16_t emf = sys::RegisterClipboardFormat("image/emf"), bmp = sys::RegisterClipboardFormat("image/bmp");
  sys::EmptyClipboard();
  PrinterColours();
  EXPECT_EQ(VBOCopyToClipboard(Context(false)), TVBOCopied::Metafile) << "the input page's section";
  EXPECT_EQ(barStarts, 1) << "the copy shows the progress bar";
  EXPECT_TRUE(sys::ClipboardHasFormat(emf));
  ExpectGivenBack("section");

  TVBOEllMultiTaskPanel* p = SurfacePanel(shWireFrame);
  sys::EmptyClipboard();
  PrinterColours();
  EXPECT_EQ(VBOCopyToClipboard(Context(true)), TVBOCopied::Metafile) << "a wireframe surface";
  std::vector<uint8_t> data;
  ASSERT_TRUE(sys::GetClipboardData(emf, data));
  EXPECT_GT(data.size(), 2000u) << "the contours as vector records";
  ExpectGivenBack("wireframe");

  p->SetShading(shSolidEdges);
  sys::EmptyClipboard();
  EXPECT_EQ(VBOCopyToClipboard(Context(true)), TVBOCopied::Bitmap) << "a solid surface";
  EXPECT_TRUE(sys::ClipboardHasFormat(bmp));
  EXPECT_FALSE(sys::ClipboardHasFormat(emf));
  ExpectGivenBack("solid");
}

TEST_F(VBOPictures, TheClipboardMetafileIsHeldTo190By277Millimetres) {
  // At 96 dpi 190 mm are 718.110 pixels and 277 mm 1046.929.
  struct Case {
    const char* what;
    int32_t w, h;
  } cases[] = {{"wide", 600, 300}, {"tall", 200, 600}};
  for (const Case& c : cases) {
    ui->InputPage->SetBounds(0, 0, c.w, c.h);
    Application->ProcessMessages();
    TVBOEllTaskPanel& panel = *ui->Section;
    ASSERT_EQ(panel.GdiDevice()->DpiX, 96);
    std::unique_ptr<TMetafile> m = VBOPanelMetafile(Context(false), panel);
    const double pw = panel.Width(), ph = panel.Height();
    if (pw / ph > 718.110 / 1046.929) {
      EXPECT_EQ(m->Width(), 718) << c.what;
      EXPECT_NEAR(m->Height(), ph * 718.110 / pw, 1.0) << c.what;
    } else {
      EXPECT_EQ(m->Height(), 1046) << c.what;
      EXPECT_NEAR(m->Width(), pw * 1046.929 / ph, 1.0) << c.what;
    }
    EXPECT_EQ(m->Description, "Model frame.kvs") << "only the file's name, no folder";
    EXPECT_FALSE(m->Empty());
  }
}

TEST_F(VBOPictures, APictureFileOfEachType) {
  TVBOEllMultiTaskPanel* p = SurfacePanel(shWireFrame);
  (void)p;
  struct Case {
    int32_t filter;
    const char* ext;
    std::vector<uint8_t> magic;
  } cases[] = {
      {1, ".bmp", {'B', 'M'}},
      {2, ".jpg", {0xFF, 0xD8}},
      {3, ".wmf", {0xD7, 0xCD, 0xC6, 0x9A}},  // a placeable metafile's key
      {4, ".emf", {0x01, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    TVBOPictureContext ctx = Context(true);
    ctx.AskFile = [&](TVBOPictureFileQuestion& q) {
      EXPECT_EQ(q.InitialDir, ctx.ImagesFolder);
      EXPECT_EQ(q.Filter.substr(0, q.Filter.find('|')), "Bitmap pictures (*.bmp)");
      q.FileName = ctx.ImagesFolder + "C1.png";
      q.FilterIndex = c.filter;
      return true;
    };
    const std::string written = VBOSavePictureFile(ctx);
    ASSERT_EQ(written, ctx.ImagesFolder + "C1" + c.ext);
    const std::vector<uint8_t> bytes = VpRead(written);
    ASSERT_GE(bytes.size(), c.magic.size());
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.ext;
    EXPECT_EQ(ProgramSettings->GetCaptureImageType(), c.filter) << "the type is remembered";
    ExpectGivenBack(c.ext);
  }
  EXPECT_TRUE(vpErrors.empty());
  // The bitmap reopens at the active panel's size.
  TBitmap back;
  back.LoadFromFile(Context(true).ImagesFolder + "C1.bmp");
  EXPECT_EQ(back.Width(), p->Width());
  EXPECT_EQ(back.Height(), p->Height());
  // Kept beside the build for a person to look at.
  std::ofstream(std::string(KORVAN_BIN_DIR) + "/../rccolumn-picture-file.png", std::ios::binary) << [&] {
    const std::vector<uint8_t> png = back.SaveToPngBytes();
    return std::string(png.begin(), png.end());
  }();
}

TEST_F(VBOPictures, AllViewsGivesTheWholePageTheActiveViewOnePanel) {
  SurfacePanel(shWireFrame);
  ASSERT_TRUE(ui->Results->SplitActive(true));
  Application->ProcessMessages();
  for (bool all : {false, true}) {
    TVBOPictureContext ctx = Context(true);
    ctx.AskFile = [&](TVBOPictureFileQuestion& q) {
      q.FileName = ctx.ImagesFolder + (all ? "page" : "one");
      q.FilterIndex = 1;
      q.AllViews = all;
      return true;
    };
    const std::string written = VBOSavePictureFile(ctx);
    ASSERT_FALSE(written.empty());
    TBitmap b;
    b.LoadFromFile(written);
    TVBOEllMultiTaskPanel* active = ui->Results->ActiveResultPanel();
    if (all) {
      EXPECT_GT(b.Width(), active->Width() + 20) << "both panels side by side";
    } else {
      EXPECT_EQ(b.Width(), active->Width());
    }
  }
}

TEST_F(VBOPictures, AStoredTypeOutsideTheFourOffersJpegAndCancelWritesNothing) {
  // The program's own dialog, answered as a user would.
  ProgramSettings->SetCaptureImageType(9);
  const std::string images = Context(false).ImagesFolder;
  int32_t offered = 0;
  responder.OnDialog = [&](TCommonDialog& d) {
    if (auto* s = dynamic_cast<TSaveDialog*>(&d)) offered = s->FilterIndex;
  };
  responder.FileNames.push_back(images + "section");
  EXPECT_EQ(VBOSavePictureFile(Context(false)), images + "section.jpg");
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(ProgramSettings->GetCaptureImageType(), 2);
  responder.FileNames.push_back("");  // cancelled
  EXPECT_EQ(VBOSavePictureFile(Context(false)), "");
  EXPECT_TRUE(vpErrors.empty()) << "a cancel is no failure";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Images_frame"), fs::directory_iterator()), 1);
  ExpectGivenBack("cancel");
}

TEST_F(VBOPictures, AFailureSaysSoAndLeavesNoFileAndALinkIsNotFollowed) {
  TVBOPictureContext ctx = Context(false);
  std::string name;
  ctx.AskFile = [&](TVBOPictureFileQuestion& q) {
    q.FileName = name;
    q.FilterIndex = 1;
    return true;
  };
  // A folder that is not there.
  name = (folder / "gone" / "C1").string();
  PrinterColours();
  EXPECT_EQ(VBOSavePictureFile(ctx), "");
  ASSERT_EQ(vpErrors.size(), 1u);
  EXPECT_NE(vpErrors[0].find("The picture could not be saved"), std::string::npos) << vpErrors[0];
  EXPECT_FALSE(fs::exists(folder / "gone"));
  ExpectGivenBack("failure");

  // A drawing that fails on the way: nothing is written, the copy ends, and
  // everything is given back as well.
  host.Fail = true;
  name = ctx.ImagesFolder + "broken";
  ctx.AskFile = [&](TVBOPictureFileQuestion& q) {
    q.FileName = name;
    q.FilterIndex = 4;
    return true;
  };
  PrinterColours();
  EXPECT_EQ(VBOSavePictureFile(ctx), "");
  ASSERT_EQ(vpErrors.size(), 2u);
  EXPECT_NE(vpErrors[1].find("no room for the lists"), std::string::npos) << vpErrors[1];
  EXPECT_FALSE(fs::exists(ctx.ImagesFolder + "broken.emf"));
  ExpectGivenBack("failed drawing");
  PrinterColours();
  EXPECT_EQ(VBOCopyToClipboard(ctx), TVBOCopied::Nothing);
  ASSERT_EQ(vpErrors.size(), 3u);
  EXPECT_EQ(vpErrors[2], "The picture could not be copied: no room for the lists");
  ExpectGivenBack("failed copy");
  host.Fail = false;
  ctx.AskFile = [&](TVBOPictureFileQuestion& q) {
    q.FileName = name;
    q.FilterIndex = 1;
    return true;
  };

  // A link planted at the name leads elsewhere: the link is replaced.
  const fs::path victim = folder / "victim.txt";
  { std::ofstream(victim) << "keep"; }
  fs::create_symlink(victim, folder / "Images_frame" / "C1.bmp");
  name = ctx.ImagesFolder + "C1";
  EXPECT_EQ(VBOSavePictureFile(ctx), ctx.ImagesFolder + "C1.bmp");
  EXPECT_EQ(VpRead(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(fs::is_symlink(folder / "Images_frame" / "C1.bmp"));
}

TEST_F(VBOPictures, TheGeneratorAnswersForThePageShown) {
  {
    TVBOMetafileGenerator g(Context(false));
    EXPECT_EQ(g.PanelCount(), 1);
    EXPECT_FALSE(g.IsBitmapPanel(1));
    EXPECT_TRUE(g.IncludePanel(1));
    int32_t w = 0, h = 0;
    g.GetPageSize(w, h);
    EXPECT_EQ(w, ui->Section->ClientWidth());
    float l, t, r, b;
    g.GetPanelPlacement(1, l, t, r, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g.UsesScale(), 0);
    EXPECT_EQ(g.ScaleX(), 1.0);
  }
  TVBOEllMultiTaskPanel* p = SurfacePanel(shSolidEdges);
  ASSERT_TRUE(ui->Results->SplitActive(false));
  Application->ProcessMessages();
  TVBOMetafileGenerator g(Context(true));
  EXPECT_EQ(g.PanelCount(), 2);
  EXPECT_TRUE(g.IsBitmapPanel(1)) << "a surface shaded solid with edges is rendered";
  EXPECT_TRUE(g.IsBitmapPanel(2)) << "the split keeps mode and shading";
  const int32_t active = ui->Results->GetActiveIndex();
  EXPECT_TRUE(g.IncludePanel(active));
  EXPECT_FALSE(g.IncludePanel(3 - active)) << "without the whole page only the active panel";
  g.SetWholePage(true);
  EXPECT_TRUE(g.IncludePanel(3 - active));
  // The solid surfaces go into the page as rendered bitmaps.
  const auto count = [](const TMetafile& m, TMetaOp op) {
    return std::count_if(m.Records().begin(), m.Records().end(), [op](const TMetaRecord& r) { return r.Op == op; });
  };
  std::unique_ptr<TMetafile> page = g.Generate();
  ASSERT_TRUE(page);
  EXPECT_EQ(count(*page, TMetaOp::Bitmap), 2) << "one picture for each panel";
  g.SetWholePage(false);
  // Mode 2 with H = 2, V = 4: the picture takes 1/2 and 1/4, fitted exactly.
  ui->Results->ActiveResultPanel()->SetMode(kVBOModeNMy);
  ui->Results->ActiveResultPanel()->SetScaleH(kVBOModeNMy, 2);
  ui->Results->ActiveResultPanel()->SetScaleV(kVBOModeNMy, 4);
  EXPECT_EQ(g.UsesScale(), 1);
  EXPECT_DOUBLE_EQ(g.ScaleX(), 0.5);
  EXPECT_DOUBLE_EQ(g.ScaleY(), 0.25);
  EXPECT_EQ(g.PanelFitMode(), 1);
  (void)p;
  // The page composer's layout pass draws no content.
  const size_t drawn = g.Generate()->Records().size();
  g.DrawingEnabled = false;
  std::unique_ptr<TMetafile> m = g.Generate();
  ASSERT_TRUE(m);
  EXPECT_LT(m->Records().size() + 50, drawn) << "the N-My curves are drawn only with drawing on";
}

TEST_F(VBOPictures, ThePrintCommandOpensTheDrawingDialogOnTheColumnCheck) {
  bool shown = false;
  responder.OnShowModal = [&](TForm& form) {
    auto* dialog = dynamic_cast<TfrmDrawing*>(&form);
    EXPECT_NE(dialog, nullptr);
    TDrawingSource source;
    EXPECT_TRUE(FindDrawingSource(kDrawingSourceColumnCheck, source));
    EXPECT_NE(source.Generator, nullptr);
    EXPECT_EQ(source.WindowCaption, "Column check");
    EXPECT_TRUE(timer.Suspended()) << "no autosave while the dialog runs";
    shown = true;
    return int(mrCancel);
  };
  VBOPrintDrawing(Context(false), nullptr);
  EXPECT_TRUE(shown);
  TDrawingSource after;
  EXPECT_FALSE(FindDrawingSource(kDrawingSourceColumnCheck, after)) << "the source goes with the dialog";
  ExpectGivenBack("print");
}
