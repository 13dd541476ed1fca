// The per-user settings file: getters write their defaults, structured
// settings (forms, fonts, pens, recent files, languages, version) keep their
// text forms, a damaged file never stops the program, and a file that cannot
// be written is reported while the settings in memory stay intact.
#include "foundation/settings/IniFile.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/FileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Name() const { return folder_.File("User_test.ini"); }
  std::string Text() const { return folder_.Read("User_test.ini"); }
  void Write(const std::string& text) const { folder_.Write("User_test.ini", text); }
  ScratchFolder folder_;
};

TEST_F(IniFileTest, MissingKeyGivesDefaultAndWritesIt) {
  {
    TKorvIniFile ini(Name());
    EXPECT_EQ(ini.GetAutoSaveTime(), 10);
    EXPECT_TRUE(ini.GetRefreshView());
    EXPECT_DOUBLE_EQ(ini.GetPenWidth2(), 0.3);
    EXPECT_EQ(ini.GetBackgroundLayerColor(), 0x0200B600u);
    EXPECT_EQ(ini.GetAdministratorBackup(), "");
    ini.UpdateFile();
  }
  const std::string text = Text();
  for (const char* line : {"[Integrity]", "AutoSaveTime=10", "[MainForm]", "RefreshView=1", "PenWidth2=0.3",
                           "BackgroundLayerColor=0200B600", "AdministratorBackup="})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(IniFileTest, DefaultsOfTheKeys) {
  TKorvIniFile ini(Name());
  EXPECT_FALSE(ini.GetDXFFullPath());
  EXPECT_EQ(ini.GetScrollPagePixels(), 64);
  EXPECT_EQ(ini.GetScrollPixels(), 8);
  EXPECT_EQ(ini.GetScrollButtonSize(), 13);
  EXPECT_EQ(ini.GetMaxNumOfFiles(), 5);
  EXPECT_EQ(ini.GetUndoLevels(), 20);
  EXPECT_EQ(ini.GetNetworkTimeOut(), 20);
  EXPECT_EQ(ini.GetDocumentLanguage(), 1);
  EXPECT_EQ(ini.GetColorScheme(), 1);
  EXPECT_EQ(ini.GetSpeed(), 85);
  EXPECT_DOUBLE_EQ(ini.GetFrameTime(), 100);
  EXPECT_EQ(ini.GetInterfaceTool(), 24);
  EXPECT_EQ(ini.GetReferenceTool(), 8);
  EXPECT_EQ(ini.GetDivisionMethod(), 7);
  EXPECT_EQ(ini.GetArcDivision(), 24);
  EXPECT_EQ(ini.GetLineTool(), 1);
  EXPECT_EQ(ini.GetRotationCopies(), 1);
  EXPECT_EQ(ini.GetGallerySortOrder(), 1);
  EXPECT_EQ(ini.GetCaptureImageType(), 2);
  EXPECT_DOUBLE_EQ(ini.GetDimensionExtPenWidth(), 0.00005);
  EXPECT_EQ(ini.GetDimensionExtPenStyle(), 2);
  EXPECT_TRUE(ini.HideMainDuringCalculation());
  EXPECT_EQ(ini.GetRTFTemplate(), sys::ExecutableFolder() + "NormalSablon.rtf");
}

// A stored value that breaks an accessor's rule reads as the rule says.
TEST_F(IniFileTest, AccessorRules) {
  Write("[Integrity]\nUndoLevels=-3\nOpenLastFileAtStartup=1\n[Elements]\nInterfaceTool=0\n"
        "[Geometry]\nLineTool=-2\n[Transformations]\nScalingCopies=0\n");
  TKorvIniFile ini(Name());
  EXPECT_EQ(ini.GetUndoLevels(), 20);
  EXPECT_EQ(ini.GetInterfaceTool(), 24);
  EXPECT_EQ(ini.GetLineTool(), 1);
  EXPECT_EQ(ini.GetScalingCopies(), 1);
  EXPECT_FALSE(ini.GetOpenLastFileAtStartup());  // no recent file yet
  ini.WriteString("Files", "File1", "/models/a.kvs");
  EXPECT_TRUE(ini.GetOpenLastFileAtStartup());
  ini.SetUndoLevels(0);
  EXPECT_EQ(ini.GetUndoLevels(), 0);
}

// Undo histories take their levels from the program's settings, one without.
TEST_F(IniFileTest, UndoLevelsOfTheProgramSettings) {
  EXPECT_EQ(UndoLevelsSetting(), 1);
  TKorvIniFile ini(Name());
  ini.SetUndoLevels(7);
  ProgramSettings = &ini;
  EXPECT_EQ(UndoLevelsSetting(), 7);
  ProgramSettings = nullptr;
}

TEST_F(IniFileTest, DimensionToolSections) {
  struct Case { int32_t tool; int32_t stored; int32_t expected; };
  const Case marks[] = {{3, 20, 9}, {3, 12, 12}, {0, 9, 1}, {0, 8, 8}, {4, 13, 14},
                        {5, 19, 19}, {6, 22, 21}, {7, -1, 0}, {1, 4, 4}};
  TKorvIniFile ini(Name());
  for (const Case& c : marks) {
    ini.WriteInteger("DimensionTool" + std::to_string(c.tool), "DimensionMark", c.stored);
    EXPECT_EQ(ini.GetDimensionMark(c.tool), c.expected) << c.tool << " " << c.stored;
  }
  const int32_t orientations[] = {0, 3, 1, 0, 0, 6, 6, 0};
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(ini.GetLabelOrientation(n), orientations[n]) << n;
  EXPECT_TRUE(ini.GetShowUnit(2));
  EXPECT_FALSE(ini.GetShowUnit(1));
  EXPECT_DOUBLE_EQ(ini.GetDimensionTickSize(3), 0.004);
  EXPECT_DOUBLE_EQ(ini.GetDimensionTickSize(4), 0.002);

  ini.SetColor(2, 0x00123456);
  ini.SetColor(2, TColor(kNoCommonValue));
  EXPECT_EQ(ini.GetColor(2), 0x00123456u);
  ini.SetShowUnit(1, 1);
  ini.SetShowUnit(1, kNoCommonBool);
  EXPECT_TRUE(ini.GetShowUnit(1));
  ini.SetDimensionLabelPos(1, 0x83);
  EXPECT_EQ(ini.GetDimensionLabelPos(1), 3);
}

TEST_F(IniFileTest, DimensionColourDefaultsToTheLastDrawingColour) {
  const TColor saved = DrawColors[kDimensionColorEntry];
  DrawColors[kDimensionColorEntry] = 0x00445566;
  TKorvIniFile ini(Name());
  EXPECT_EQ(ini.GetColor(9), 0x00445566u);
  DrawColors[kDimensionColorEntry] = saved;
}

TEST_F(IniFileTest, FormPlacements) {
  Write("[Forms]\n5=2FFF6000A0064012C0400030000600\n6=3\n7=1zzzz\n");
  TKorvIniFile ini(Name());
  EXPECT_EQ(ini.GetFormRect(5), Rect(-10, 10, 100, 300));
  EXPECT_EQ(ini.GetFormState(5), TWindowState::wsMinimized);
  EXPECT_EQ(ini.GetFormState(6), TWindowState::wsMaximized);
  EXPECT_EQ(ini.GetFormRect(6), TRect{});  // too short: every field reads as 0
  EXPECT_EQ(ini.GetFormRect(7), TRect{});  // not hexadecimal
  EXPECT_EQ(ini.GetFormState(8), TWindowState::wsNormal);
  EXPECT_EQ(ini.GetFormRect(0), TRect{});

  ini.SetFormRect(9, Rect(1, 2, -3, 4));
  EXPECT_EQ(ini.ReadString("Forms", "9", ""), "1" "0001" "0002" "FFFD" "0004" "00000000" "0000");
  ini.SetFormScreenSize(9, 1920, 1080);
  ini.SetFormScreenDpi(9, 96);
  ini.SetFormState(9, TWindowState::wsMaximized);
  EXPECT_EQ(ini.ReadString("Forms", "9", ""), "3" "0001" "0002" "FFFD" "0004" "0780" "0438" "0060");
  ini.SetFormState(9, TWindowState(7));  // not a window state: the character stays
  EXPECT_EQ(ini.GetFormState(9), TWindowState::wsMaximized);
  ini.SetFormRect(-1, Rect(1, 1, 1, 1));
  EXPECT_FALSE(ini.ValueExists("Forms", "-1"));
  ini.SetFormScreenDpi(6, 120);  // a damaged short text is filled up, not overrun
  EXPECT_EQ(ini.ReadString("Forms", "6", "").size(), 29u);
}

TEST_F(IniFileTest, Fonts) {
  Write("[Fonts]\nScreen=Courier,Normal,8,-12,00000000,Fixed\n"
        "Printer=Courier New,BoldItalic,11,0,000000FF,Variable,EASTEUROPE\n"
        "PrinterTitle=,Underline,x,-14,nothex,Default,RUSSIAN\n");
  TKorvIniFile ini(Name());
  TFontSettings fonts;
  ini.LoadFonts(fonts);
  const TFontSettings defaults = TKorvIniFile::DefaultFonts();
  EXPECT_EQ(fonts[feScreen], defaults[feScreen]);  // six fields: the default wholly
  EXPECT_EQ(fonts[fePrinter].name, "Courier New");
  EXPECT_EQ(fonts[fePrinter].style, fsBold | fsItalic);
  EXPECT_EQ(fonts[fePrinter].size, 11);
  EXPECT_EQ(fonts[fePrinter].color, 0x000000FFu);
  EXPECT_EQ(fonts[fePrinter].pitch, 1);
  EXPECT_EQ(fonts[fePrinter].charset, 238);
  EXPECT_EQ(fonts[fePrinterTitle].name, "Arial");  // empty name keeps the default
  EXPECT_EQ(fonts[fePrinterTitle].size, 12);       // invalid size keeps the default
  EXPECT_EQ(fonts[fePrinterTitle].height, -14);
  EXPECT_EQ(fonts[fePrinterTitle].color, 0u);      // invalid colour gives 0
  EXPECT_EQ(fonts[fePrinterTitle].charset, 204);
  EXPECT_EQ(fonts[feFixedArial].height, -11);
  EXPECT_EQ(fonts[feFixedArial].name, "Arial");
  // A missing key is written with its default font text.
  EXPECT_EQ(ini.ReadString("Fonts", "PrinterSmall", ""), "Arial,Normal,7,0,00000000,Default,EASTEUROPE");
  // No installed faces: the coordinate window takes Arial at height -10.
  EXPECT_EQ(fonts[feCoordinateWindow].name, "Arial");
  EXPECT_EQ(fonts[feCoordinateWindow].height, -10);

  fonts[fePrinterRemark].name = std::string(80, 'x');
  fonts[fePrinterRemark].style = fsUnderline | fsStrikeOut;
  ini.SaveFonts(fonts);
  TFontSettings again;
  ini.LoadFonts(again);
  EXPECT_EQ(again[fePrinterRemark].name, std::string(60, 'x'));
  EXPECT_EQ(again[fePrinterRemark].style, fsUnderline | fsStrikeOut);
  EXPECT_EQ(again[fePrinter], fonts[fePrinter]);
  EXPECT_FALSE(ini.ValueExists("Fonts", ""));
}

// Print font records damaged in the file take the damaged field from the
// record's default; good fields stay.
TEST_F(IniFileTest, PrintFontRecordsOutOfRangeTakeTheDefault) {
  const std::string longName(61, 'n');
  struct {
    int32_t entry;
    std::string text;
    std::string name;
    int32_t size;
    uint8_t charset;
    uint8_t style;
  } const cases[] = {
      {fePrinter, longName + ",Bold,11,0,00000000,Default,RUSSIAN", "Times New Roman", 11, 204, fsBold},
      {fePrinter, std::string(60, 'n') + ",Normal,11,0,00000000,Default,ANSI", std::string(60, 'n'), 11, 0, 0},
      {fePrinterTitle, "Courier,Normal,10,0,00000000,Default,KLINGON", "Courier", 10, 238, 0},
      {fePrinterTitle, "Courier,Normal,10,0,00000000,Default,?", "Courier", 10, 238, 0},
      {fePrinterHeader, "Courier,Italic,0,0,00000000,Default,GREEK", "Courier", 9, 161, fsItalic},
      {fePrinterHeader, "Courier,Italic,-4,0,00000000,Default,GREEK", "Courier", 9, 161, fsItalic},
      {fePrinterProject, "Courier,Bold,100000,0,00000000,Default,EASTEUROPE", "Courier", 12, 238, fsBold},
      {fePrinterProject, "Courier,Bold,1638,0,00000000,Default,EASTEUROPE", "Courier", 1638, 238, fsBold},
      {fePrinterRemark, "Courier,Normal,1,0,00000000,Default,DEFAULT", "Courier", 1, 1, 0},
      {fePrinterDrawings, "Courier,Normal,x,0,00000000", "Verdana", 6, 238, 0},
      {fePrinterTableHeader, "Courier,Normal,0,0,00000000,Default,KLINGON", "Courier", 9, 238, 0},
  };
  for (const auto& c : cases) {
    Write("[Fonts]\n" + TKorvIniFile::FontKey(c.entry) + "=" + c.text + "\n");
    TKorvIniFile ini(Name());
    TFontSettings fonts;
    ini.LoadFonts(fonts);
    EXPECT_EQ(fonts[c.entry].name, c.name) << c.text;
    EXPECT_EQ(fonts[c.entry].size, c.size) << c.text;
    EXPECT_EQ(fonts[c.entry].charset, c.charset) << c.text;
    EXPECT_EQ(fonts[c.entry].style, c.style) << c.text;
  }
}

// The table header print font is kept under a key of its own; the keys of
// the other records stay as they were.
TEST_F(IniFileTest, TableHeaderPrintFontSurvivesTheRestart) {
  {
    TKorvIniFile ini(Name());
    TFontSettings fonts = TKorvIniFile::DefaultFonts();
    EXPECT_EQ(fonts[fePrinterTableHeader], (TFontSetting{238, 0, 9, 0, "Times New Roman", 0, fsItalic}));
    fonts[fePrinterTableHeader] = {238, 0, 10, 0, "DejaVu Serif", 0, fsBold};
    ini.SaveFonts(fonts);
    ini.UpdateFile();
  }
  const std::string text = Text();
  EXPECT_NE(text.find("PrinterTableHeader=DejaVu Serif,Bold,10,0,00000000,Default,EASTEUROPE"), std::string::npos);
  for (const char* key : {"CoordinateWindow=", "Screen=", "Printer=", "PrinterSmall=", "PrinterTitle=",
                          "PrinterHeader=", "PrinterProject=", "PrinterRemark=", "PrinterWindows=", "PrinterDrawings="})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  TKorvIniFile ini(Name());
  TFontSettings back;
  ini.LoadFonts(back);
  EXPECT_EQ(back[fePrinterTableHeader], (TFontSetting{238, 0, 10, 0, "DejaVu Serif", 0, fsBold}));
}

// Line widths of printed drawings that are no positive width read as their
// defaults; so does a display unit other than millimetres or inches.
TEST_F(IniFileTest, PenWidthsOutOfRangeTakeTheDefault) {
  struct {
    const char* stored;
    double expected;
  } const cases[] = {{"0", 0.3}, {"-0.2", 0.3}, {"nan", 0.3}, {"NaN", 0.3}, {"inf", 0.3},
                     {"x", 0.3}, {"0.25", 0.25}, {"2", 2}};
  for (const auto& c : cases) {
    Write(std::string("[Pens & Brushes]\nPenWidth1=") + c.stored + "\nPenWidth2=" + c.stored +
          "\nPenWidth3=" + c.stored + "\n");
    TKorvIniFile ini(Name());
    TRealSettings reals;
    ini.LoadRealSettings(reals);
    const bool good = c.expected != 0.3;
    EXPECT_DOUBLE_EQ(reals[12], good ? c.expected : 0.15) << c.stored;
    EXPECT_DOUBLE_EQ(reals[13], c.expected) << c.stored;
    EXPECT_DOUBLE_EQ(reals[14], good ? c.expected : 0.5) << c.stored;
  }
  struct {
    int32_t stored, unit;
  } const units[] = {{1, 1}, {5, 5}, {0, 1}, {2, 1}, {-5, 1}, {6, 1}};
  for (const auto& u : units) EXPECT_EQ(ValidPenUnit(u.stored), u.unit) << u.stored;
}

bool VerdanaOnly(const std::string& face) { return face == "Verdana"; }

TEST_F(IniFileTest, InstalledFaceChoosesTheInterfaceFont) {
  FontInstalledProc = VerdanaOnly;
  const TFontSettings f = TKorvIniFile::DefaultFonts();
  FontInstalledProc = nullptr;
  EXPECT_EQ(f[feCoordinateWindow].name, "Verdana");
  EXPECT_EQ(f[feCoordinateWindow].height, -9);
  EXPECT_EQ(f[fePrinterWindows].name, "Verdana");
}

TEST_F(IniFileTest, PensAndBrushesByName) {
  Write("[Pens & Brushes]\nLineElementPen=DashDot\nZoomingPen=Wavy\nXSectionThinBrush=DiagCross\n");
  TKorvIniFile ini(Name());
  TPenSettings p;
  ini.LoadPens(p);
  EXPECT_EQ(p.lineElementPen, 3);
  EXPECT_EQ(p.zoomingPen, 0);  // unknown name
  EXPECT_EQ(p.invalidCursorPen, 2);
  EXPECT_EQ(p.xsectionThinBrush, 7);
  EXPECT_EQ(ini.ReadString("Pens & Brushes", "SelectionPen", ""), "Dot");
  p.selectionPen = 4;
  p.xsectionThickBrush = 5;
  ini.SavePens(p);
  TPenSettings q;
  ini.LoadPens(q);
  EXPECT_EQ(q, p);
  EXPECT_EQ(ini.ReadString("Pens & Brushes", "XSectionThickBrush", ""), "BDiagonal");
}

TEST_F(IniFileTest, RecentFiles) {
  int saves = 0;
  TKorvIniFile ini(Name());
  ini.OnRecentFilesChanged = [&](TKorvIniFile*) { ++saves; };
  for (const char* f : {"/m/a.kvs", "/m/b.kvs", "/m/c.kvs", "/m/d.kvs", "/m/e.kvs"}) ini.AddRecentFile(f);
  EXPECT_EQ(saves, 5);
  ini.AddRecentFile("/m/e.kvs");  // already on top: nothing, not even a save
  EXPECT_EQ(saves, 5);
  ini.AddRecentFile("/m/f.kvs");  // a sixth drops the oldest
  EXPECT_EQ(ini.RecentFiles, (std::vector<std::string>{"/m/f.kvs", "/m/e.kvs", "/m/d.kvs", "/m/c.kvs", "/m/b.kvs"}));
  ini.AddRecentFile("/M/C.KVS");  // found without regard to case, moved to the top
  EXPECT_EQ(ini.GetLastFile(), "/m/c.kvs");
  EXPECT_EQ(ini.GetRecentFile(5), "/m/b.kvs");

  ini.SaveRecentFiles({"/x.kvs"});
  EXPECT_EQ(ini.GetRecentFile(2), "");
  TKorvIniFile reread(Name());  // the list reached the disk
  EXPECT_EQ(reread.RecentFiles, (std::vector<std::string>{"/x.kvs"}));
}

TEST_F(IniFileTest, HostileRecentFileCountStaysWithinItsKeys) {
  Write("[Integrity]\nMaxNumOfFiles=2000000000\n[Files]\nFile1=/a.kvs\nFile:=/j.kvs\n");
  TKorvIniFile ini(Name());
  EXPECT_EQ(ini.RecentFiles, (std::vector<std::string>{"/a.kvs", "/j.kvs"}));
  EXPECT_EQ(ini.GetRecentFile(10), "/j.kvs");
  ini.AddRecentFile("/b.kvs");
  TKorvIniFile reread(Name());
  EXPECT_EQ(reread.RecentFiles, (std::vector<std::string>{"/b.kvs", "/a.kvs", "/j.kvs"}));
  EXPECT_FALSE(reread.ValueExists("Files", "File"));
}

TEST_F(IniFileTest, RealSettings) {
  Write("[Geometry]\nLineDivisionRatio=0.25\n[Animation]\nFrameTime=abc\n");
  TKorvIniFile ini(Name());
  TRealSettings r;
  r[1] = 7;
  r[2] = 5;
  ini.LoadRealSettings(r);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 5);
  EXPECT_DOUBLE_EQ(r[6], 0.25);
  EXPECT_DOUBLE_EQ(r[10], 100);  // not a number: the default
  EXPECT_DOUBLE_EQ(r[11], 0.5);
  EXPECT_DOUBLE_EQ(r[14], 0.5);
  for (int32_t i = 3; i <= 14; ++i) r[i] = i * 1.5;
  ini.SaveRealSettings(r);
  ini.UpdateFile();
  TKorvIniFile reread(Name());
  TRealSettings back;
  reread.LoadRealSettings(back);
  for (int32_t i = 3; i <= 14; ++i) EXPECT_DOUBLE_EQ(back[i], i * 1.5) << i;
}

TEST_F(IniFileTest, LanguageChange) {
  Write("[General]\nLanguage=0\n[Fonts]\nScreen=Arial,Bold,8,0,00000000,Default,ANSI\n");
  {
    TKorvIniFile ini(Name());
    ini.ApplyLanguageChange(2, 4);  // 0 stands for the language in use: no reset
    EXPECT_TRUE(ini.SectionExists("Fonts"));
    ini.SetGeneralLanguage(3);  // language index 2 again
    ini.ApplyLanguageChange(2, 4);
    EXPECT_TRUE(ini.SectionExists("Fonts"));
    ini.ApplyLanguageChange(0, 5);  // another language: fonts go, languages are written
    EXPECT_FALSE(ini.SectionExists("Fonts"));
    EXPECT_EQ(ini.GetGeneralLanguage(), 1);
    EXPECT_EQ(ini.GetDocumentLanguage(), 5);
  }
}

TEST_F(IniFileTest, Version) {
  TKorvIniFile ini(Name());
  int32_t major = -1, minor = -1;
  std::string release;
  ini.GetVersion(major, minor, release);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
  EXPECT_TRUE(ini.IsOlderVersion(6, 0, "6"));
  ini.SetVersion(6, 0, "5");
  EXPECT_TRUE(ini.IsOlderVersion(6, 0, "6"));
  ini.SetVersion(6, 0, "6");
  EXPECT_FALSE(ini.IsOlderVersion(6, 0, "6"));
  ini.SetVersion(7, 0, "2b");
  EXPECT_EQ(ini.ReadString("Version", "ID", ""), "7.0.2b");
  EXPECT_FALSE(ini.IsOlderVersion(6, 0, "6"));
  ini.WriteString("Version", "ID", "garbage");
  EXPECT_TRUE(ini.IsOlderVersion(6, 0, "6"));
}

TEST_F(IniFileTest, DamagedFileGivesDefaults) {
  std::string junk = "[Integrity]\nAutoSaveTime=12abc\nUndoLevels=99999999999999\n[Geometry]\nLineN=\n"
                     "DivisionMethod=0x10\nLineDivisionRatio=nan\nNodeMeshRefinementRatio=inf\n[Color Schemes]\n"
                     "BackgroundLayerColor=12345678901\nScheme=\x01\x02\n[MainForm]\nRefreshView=yes\n";
  junk += std::string(1 << 20, 'A') + "\n";  // one huge line
  for (int i = 0; i < 4096; ++i) junk += char((i * 7919) & 0xFF);
  Write(junk);
  TKorvIniFile ini(Name());
  EXPECT_EQ(ini.GetAutoSaveTime(), 10);
  EXPECT_EQ(ini.GetUndoLevels(), 20);
  EXPECT_EQ(ini.GetLineN(), 4);
  EXPECT_EQ(ini.GetDivisionMethod(), 7);
  EXPECT_DOUBLE_EQ(ini.GetLineDivisionRatio(), 0.5);
  EXPECT_DOUBLE_EQ(ini.GetNodeMeshRefinementRatio(), 0.5);
  EXPECT_EQ(ini.GetBackgroundLayerColor(), 0x0200B600u);
  EXPECT_EQ(ini.GetColorScheme(), 1);
  EXPECT_TRUE(ini.GetRefreshView());
  TDrawColorTable colors;
  ini.LoadSchemeColors(colors);
  EXPECT_EQ(colors, SchemeTable(1, 1).drawColors);
}

TEST_F(IniFileTest, SchemeColorsOutsideTheRangeUseSchemeOne) {
  TKorvIniFile ini(Name());
  TDrawColorTable colors;
  for (int32_t scheme : {1, 2, 3, 4, 0, 5, -7}) {
    ini.SetColorScheme(scheme);
    ini.LoadSchemeColors(colors);
    EXPECT_EQ(colors, SchemeTable(1, scheme >= 1 && scheme <= 4 ? scheme : 1).drawColors) << scheme;
  }
}

std::string g_modelFile;
std::string ModelFile() { return g_modelFile; }

TEST_F(IniFileTest, FoldersFollowTheOpenModel) {
  g_modelFile = folder_.File("bridge.kvs");
  OpenModelFileNameProc = ModelFile;
  TKorvIniFile ini(Name());
  EXPECT_EQ(ini.GetLastExportFolder(), folder_.Path());
  EXPECT_EQ(ini.GetExportFolder(10), folder_.Path());
  EXPECT_EQ(ini.GetImportFolder(3), folder_.Path());
  EXPECT_EQ(ini.GetExportFolder(8), folder_.Path());  // no key of its own
  ini.SetExportFolder(8, "/elsewhere/");
  EXPECT_FALSE(ini.ValueExists("Export", ""));
  ini.SetExportFolder(3, "/dxf/");
  g_modelFile = "/other/model.kvs";
  EXPECT_EQ(ini.GetExportFolder(3), "/dxf/");
  EXPECT_EQ(ini.GetImportFolder(2), "/other/");
  EXPECT_EQ(ini.GetLastImportFolder(), "");
  OpenModelFileNameProc = nullptr;

  ini.SetGalleryBrowse(folder_.Path());
  EXPECT_EQ(ini.GetGalleryBrowse(), folder_.Path());
  ini.SetGalleryBrowse(folder_.File("gone/"));
  EXPECT_EQ(ini.GetGalleryBrowse(), sys::ExecutableFolder());
}

// Every plain key, set to a value other than its default, survives a write
// and a read of the whole file.
TEST_F(IniFileTest, FullFileRoundTrip) {
  TFontSettings fonts = TKorvIniFile::DefaultFonts();
  fonts[fePrinterHeader] = {204, 0x00ABCDEF, 10, -13, "DejaVu Sans", 2, fsBold | fsUnderline};
  TPenSettings pens{1, 3, 4, 5, 6, 2, 3};
  int32_t counter = 0;
  {
    TKorvIniFile ini(Name());
#define SET_BOOL(Name, S, K, D) ini.Set##Name(!(D));
#define SET_INT(Name, S, K, D) ini.Set##Name((D) + 100 + counter++);
#define SET_REAL(Name, S, K, D) ini.Set##Name((D) + 0.125 + counter++);
#define SET_TEXT(Name, S, K, D) ini.Set##Name(std::string("/path ") + #Name);
#define SET_COLOR(Name, S, K, D) ini.Set##Name((D) ^ 0x00FFFFFF);
    KORV_BOOL_SETTINGS(SET_BOOL)
    KORV_INT_SETTINGS(SET_INT)
    KORV_REAL_SETTINGS(SET_REAL)
    KORV_TEXT_SETTINGS(SET_TEXT)
    KORV_COLOR_SETTINGS(SET_COLOR)
    ini.SetUndoLevels(7);
    ini.SetInterfaceTool(3);
    ini.SetRTFTemplate("/t/Report.rtf");
    ini.SetExportFolder(10, "/jpg/");
    ini.SetColor(4, 0x00010203);
    ini.SetDimensionMark(4, 16);
    ini.SetDimensionTickSize(4, 0.0035);
    ini.SetFormRect(12, Rect(10, 20, 630, 470));
    ini.SaveFonts(fonts);
    ini.SavePens(pens);
    ini.SetVersion(7, 0, "2b");
    ini.SaveRecentFiles({"/m/one.kvs", "/m/two.kvs"});  // writes the file
  }
  const std::string firstWrite = Text();
  TKorvIniFile ini(Name());
  counter = 0;
#define CHECK_BOOL(Name, S, K, D) EXPECT_EQ(ini.Get##Name(), !(D)) << #Name;
#define CHECK_INT(Name, S, K, D) EXPECT_EQ(ini.Get##Name(), (D) + 100 + counter++) << #Name;
#define CHECK_REAL(Name, S, K, D) EXPECT_DOUBLE_EQ(ini.Get##Name(), (D) + 0.125 + counter++) << #Name;
#define CHECK_TEXT(Name, S, K, D) EXPECT_EQ(ini.Get##Name(), std::string("/path ") + #Name);
#define CHECK_COLOR(Name, S, K, D) EXPECT_EQ(ini.Get##Name(), (D) ^ 0x00FFFFFF) << #Name;
  KORV_BOOL_SETTINGS(CHECK_BOOL)
  KORV_INT_SETTINGS(CHECK_INT)
  KORV_REAL_SETTINGS(CHECK_REAL)
  KORV_TEXT_SETTINGS(CHECK_TEXT)
  KORV_COLOR_SETTINGS(CHECK_COLOR)
  EXPECT_EQ(ini.GetUndoLevels(), 7);
  EXPECT_EQ(ini.GetInterfaceTool(), 3);
  EXPECT_EQ(ini.GetRTFTemplate(), "/t/Report.rtf");
  EXPECT_EQ(ini.GetExportFolder(10), "/jpg/");
  EXPECT_EQ(ini.GetColor(4), 0x00010203u);
  EXPECT_EQ(ini.GetDimensionMark(4), 16);
  EXPECT_DOUBLE_EQ(ini.GetDimensionTickSize(4), 0.0035);
  EXPECT_EQ(ini.GetFormRect(12), Rect(10, 20, 630, 470));
  TFontSettings fontsBack;
  ini.LoadFonts(fontsBack);
  for (int32_t e = 1; e <= 12; ++e) EXPECT_EQ(fontsBack[e], fonts[e]) << e;
  TPenSettings pensBack;
  ini.LoadPens(pensBack);
  EXPECT_EQ(pensBack, pens);
  EXPECT_FALSE(ini.IsOlderVersion(7, 0, "2b"));
  EXPECT_EQ(ini.RecentFiles, (std::vector<std::string>{"/m/one.kvs", "/m/two.kvs"}));
  // Nothing was lost or added: writing again gives the same file.
  ini.UpdateFile();
  EXPECT_EQ(Text(), firstWrite);
}

std::vector<std::string> g_warnings;
void CollectWarning(const std::string& text, int32_t) { g_warnings.push_back(text); }

TEST_F(IniFileTest, UnwritableFileIsReportedAndMemoryKept) {
  // A configuration folder below a plain file can never be made, so the
  // settings file cannot be created anywhere.
  folder_.Write("plain", "x");
  EnvGuard config("XDG_CONFIG_HOME", folder_.File("plain/sub"));
  g_warnings.clear();
  ShowWarningProc = CollectWarning;
  TKorvIniFile ini(folder_.File("missing/User_test.ini"));
  ini.SetAutoSaveTime(33);
  EXPECT_NO_THROW(ini.UpdateFile());
  ShowWarningProc = nullptr;
  ASSERT_EQ(g_warnings.size(), 1u);
  EXPECT_NE(g_warnings[0].find('|'), std::string::npos);
  EXPECT_EQ(ini.GetAutoSaveTime(), 33);
}

// Whatever stops a save (the disk full half way, a failed flush or rename,
// a folder where the file should be), the user is told with the same
// warning, the program goes on with its settings, and the file keeps its
// old content.
TEST_F(IniFileTest, EveryFailedSaveIsReportedAndTheProgramGoesOn) {
  struct Case {
    const char* name;
    int fault;  // a sys::FileFault, or -1 for a folder in the file's place
  };
  for (const Case c : {Case{"short write", int(sys::FileFault::ShortWrite)},
                       Case{"no space", int(sys::FileFault::WriteFails)},
                       Case{"flush", int(sys::FileFault::SyncFails)},
                       Case{"rename", int(sys::FileFault::RenameFails)}, Case{"folder", -1}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Name());
    if (c.fault < 0) std::filesystem::create_directory(Name());
    else Write("[Integrity]\nAutoSaveTime=10\n");
    g_warnings.clear();
    ShowWarningProc = CollectWarning;
    TKorvIniFile ini(Name());
    ini.SetAutoSaveTime(33);
    if (c.fault >= 0) sys::InjectFileFault(sys::FileFault(c.fault), 1);
    EXPECT_NO_THROW(ini.UpdateFile());
    sys::ClearFileFaults();
    ShowWarningProc = nullptr;
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0], SettingsNotSavedText());
    EXPECT_EQ(ini.GetAutoSaveTime(), 33);
    if (c.fault < 0) {
      EXPECT_TRUE(std::filesystem::is_directory(Name()));
    } else {
      EXPECT_EQ(Text(), "[Integrity]\nAutoSaveTime=10\n");
    }
  }
  std::filesystem::remove_all(Name());
}

TEST_F(IniFileTest, ReadOnlyProgramFolderMovesTheFileToTheConfigFolder) {
  EnvGuard config("XDG_CONFIG_HOME", folder_.File("config"));
  const std::string programFolder = folder_.File("no-such-program-folder/");
  {
    TKorvIniFile ini(TKorvIniFile::SettingsFileName(programFolder));
    ini.SetAutoSaveTime(17);
    ini.UpdateFile();
  }
  const std::string own = folder_.File("config/korvan/User_" + TKorvIniFile::GetLoginName() + ".ini");
  EXPECT_TRUE(sys::FileExists(own));
  TKorvIniFile again(TKorvIniFile::SettingsFileName(programFolder));
  EXPECT_EQ(again.FileName(), own);
  EXPECT_EQ(again.GetAutoSaveTime(), 17);
}

TEST(IniFileName, LoginNameIsFoldedAndCut) {
  const std::string name = TKorvIniFile::GetLoginName();
  EXPECT_LE(name.size(), 32u);
  for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ') << name;
  EXPECT_EQ(TKorvIniFile::SettingsFileName("/opt/korvan"), "/opt/korvan/User_" + name + ".ini");
}

}  // namespace
