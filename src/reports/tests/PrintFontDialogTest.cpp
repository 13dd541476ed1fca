// The print font dialogs: fonts described in words, rows read from and
// written to the settings' font records, Default and Cancel, the font dialog
// per row, the highlight frames, and the table header font kept over a
// restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/PrintFontDialog.h"
#include "reports/PrintFonts.h"
#include "reports/tests/PrintDialogsFixture.h"
#include "results/texts/TextHelpers.h"

namespace {

// Size goes in through SetSize, while name and style are plain fields. Charset, colour and pitch
// keep what a new TFont starts with, so tests that care about those build their font from a record
// instead.
TFont PrintFontTestFont(const std::string& name, int32_t size, TFontStyles style) {
  TFont f;
  f.Name = name;
  f.SetSize(size);
  f.Style = style;
  return f;
}

class PrintFontDialogTest : public PrintDialogsFixture {};

// The style words come in one fixed order, italic, bold, underlined, struck out, however the flags
// were combined: fsBold | fsItalic still reads "italic, bold". With no flags the text ends after
// "pt", without a comma. The percent sign in "100% Sans" must come out unchanged, which would fail
// if the name were ever used as a format string.
TEST_F(PrintFontDialogTest, FontDescriptions) {
  struct {
    const char* name;
    int32_t size;
    TFontStyles style;
    const char* text;
  } const cases[] = {
      {"Arial", 12, fsBold, "Arial 12 pt, bold"},
      {"Times New Roman", 9, 0, "Times New Roman 9 pt"},
      {"Arial", 12, fsBold | fsItalic, "Arial 12 pt, italic, bold"},
      {"Verdana", 6, fsStrikeOut | fsUnderline, "Verdana 6 pt, underlined, struck out"},
      {"Courier New", 10, fsStrikeOut | fsUnderline | fsBold | fsItalic,
       "Courier New 10 pt, italic, bold, underlined, struck out"},
      {"100% Sans", 72, fsItalic, "100% Sans 72 pt, italic"},
  };
  for (const auto& c : cases) EXPECT_EQ(FontDescription(PrintFontTestFont(c.name, c.size, c.style)), c.text);
}

TEST_F(PrintFontDialogTest, RecordsBecomeFontsAndBack) {
  // The record is filled by position: charset, colour, size, a fourth number, name, pitch, style.
  // Pitch 2 has to come out as fpFixed.
  const TFontSetting kept{204, 0x00112233, 11, -15, "DejaVu Serif", 2, fsBold | fsUnderline};
  const TFont font = FontFromSetting(kept);
  EXPECT_EQ(font.Name, "DejaVu Serif");
  EXPECT_EQ(font.Size(), 11);
  EXPECT_EQ(font.Charset, 204);
  EXPECT_EQ(font.Color, 0x00112233u);
  EXPECT_EQ(font.Pitch, TFontPitch::fpFixed);
  EXPECT_EQ(font.Style, fsBold | fsUnderline);
  // This record starts blank except for its fourth value, which is already the -15 of the kept
  // one. The other six fields differ, so the comparison holds only if StoreFontSetting fills them
  // from the font.
  TFontSetting back{0, 0, 0, -15, "", 0, 0};
  StoreFontSetting(font, back);
  EXPECT_EQ(back, kept);
  // A name longer than the record is cut to its 60 bytes, never inside a character.
  TFont longName = font;
  // The accented letter takes two bytes in UTF-8, bytes 60 and 61 of the name. Cutting at 60 would
  // split it, so the whole letter goes, and with it "bc", leaving 59 bytes.
  longName.Name = std::string(59, 'a') + "\u00E9bc";
  StoreFontSetting(longName, back);
  EXPECT_EQ(back.name, std::string(59, 'a'));
}

TEST_F(PrintFontDialogTest, RowsOfBothDialogsShowTheirRecords) {
  // The record is changed before the forms are made, so the remarks row has to show this font and
  // not its default.
  ProgramFonts[fePrinterRemark] = {238, 0, 8, 0, "DejaVu Sans", 0, fsItalic | fsBold};
  struct {
    bool drawing;
    int32_t count;
    const char* caption;
    int32_t remarkTag;
  } const cases[] = {{false, 6, "Print fonts", 4}, {true, 5, "Drawing print fonts", 3}};
  // The remarks row is fourth of six in one dialog and third of five in the other, so the same
  // record is reached through different tags. Rows are counted from 1.
  for (const auto& c : cases) {
    TfrmFont* d = c.drawing ? NewForm<TfrmDr_Font>(nullptr) : NewForm<TfrmFont>(nullptr);
    d->Show();
    EXPECT_EQ(d->Caption(), c.caption);
    ASSERT_EQ(d->EntryCount(), c.count);
    TfrmFont::TEntry& e = d->Entry(c.remarkTag);
    EXPECT_EQ(e.Caption->Name(), "laMegj");
    EXPECT_EQ(e.Sample->Name(), "pbMegj");
    EXPECT_EQ(e.Description->Name(), "laMegjF");
    EXPECT_EQ(e.Frame->Name(), "shMegj");
    EXPECT_EQ(e.Caption->Caption(), "Remarks");
    EXPECT_TRUE(e.Caption->Font().Style & fsBold);
    // The four controls of a row share its number as Tag. Later tests pass the sample, the
    // description, the caption or the frame to the handlers, and each has to lead to the same row.
    for (TControl* control : std::initializer_list<TControl*>{e.Caption, e.Sample, e.Description, e.Frame})
      EXPECT_EQ(control->Tag, c.remarkTag);
    EXPECT_EQ(e.Description->Caption(), "DejaVu Sans 8 pt, italic, bold");
    EXPECT_EQ(d->Entry(1).Description->Caption(), "Arial 12 pt, bold");
    EXPECT_EQ(d->btnDef->Caption(), "Default fonts");
    d->Free();
  }
  TfrmDr_Font* d = NewForm<TfrmDr_Font>(nullptr);
  EXPECT_EQ(d->Entry(4).Caption->Name(), "laRajzfel");
  EXPECT_EQ(d->Row(4).Record, fePrinterDrawings);
  EXPECT_EQ(d->Entry(5).Caption->Name(), "laInfAbl");
  EXPECT_EQ(d->Row(5).Record, fePrinterWindows);
  EXPECT_EQ(d->Row(5).Default.color, clBtnText);
  d->Free();
}

TEST_F(PrintFontDialogTest, DefaultThenCancelStoresNothingDefaultThenOkStoresTheDefaults) {
  // Every record gets a font that is no row's default, so a record that was overwritten can be
  // told from one left alone.
  for (TFontSetting& f : ProgramFonts.entries) f = {238, 0, 20, 0, "DejaVu Sans Mono", 0, fsUnderline};
  const TFontSettings before = ProgramFonts;
  // Cancel goes first: it must leave the records as they were, so the OK pass starts from the same
  // fonts.
  for (const TModalResult result : {mrCancel, mrOk}) {
    TTestResponder responder;
    responder.OnShowModal = [result](TForm& form) {
      auto& d = dynamic_cast<TfrmFont&>(form);
      d.btnDef->Click();
      // The row shows its default right after the click in both passes, while the records are
      // compared only after the dialog has closed.
      EXPECT_EQ(d.Entry(5).Description->Caption(), "Times New Roman 9 pt, italic");
      if (result == mrOk) d.btnOK->Click();
      return result;
    };
    TfrmFont* d = NewForm<TfrmFont>(nullptr);
    EXPECT_EQ(d->ShowModal(), result);
    d->Free();
    if (result == mrCancel) {
      EXPECT_EQ(ProgramFonts.entries, before.entries);
      continue;
    }
    struct {
      int32_t record;
      const char* name;
      int32_t size;
      TFontStyles style;
    } const defaults[] = {{fePrinterProject, "Arial", 12, fsBold},
                          {fePrinterHeader, "Arial", 9, 0},
                          {fePrinterTitle, "Arial", 12, 0},
                          {fePrinterRemark, "Times New Roman", 9, fsItalic},
                          {fePrinterTableHeader, "Times New Roman", 9, fsItalic},
                          {fePrinter, "Times New Roman", 9, 0}};
    for (const auto& x : defaults) {
      EXPECT_EQ(ProgramFonts[x.record].name, x.name) << x.record;
      EXPECT_EQ(ProgramFonts[x.record].size, x.size) << x.record;
      EXPECT_EQ(ProgramFonts[x.record].style, x.style) << x.record;
      EXPECT_EQ(ProgramFonts[x.record].charset, 238) << x.record;
    }
    // Records the dialog does not edit stay.
    EXPECT_EQ(ProgramFonts[fePrinterSmall], before[fePrinterSmall]);
    EXPECT_EQ(ProgramFonts[fePrinterDrawings], before[fePrinterDrawings]);
    EXPECT_EQ(ProgramFonts[feScreen], before[feScreen]);
  }
}

TEST_F(PrintFontDialogTest, TheFontDialogChangesOneRowAndCancelKeepsIt) {
  TfrmDr_Font* d = NewForm<TfrmDr_Font>(nullptr);
  d->Show();
  TTestResponder responder;
  std::vector<std::string> offered;
  // The callback notes the font it is offered before changing it, so the list has one entry during
  // the first call and two during the second. That count picks the name to set.
  responder.OnDialog = [&offered](TCommonDialog& dialog) {
    auto& f = dynamic_cast<TFontDialog&>(dialog);
    offered.push_back(f.Font.Name);
    f.Font.Name = offered.size() == 1 ? "DejaVu Serif" : "DejaVu Sans Mono";
    f.Font.SetSize(14);
    f.Font.Style = fsItalic;
  };
  // The answers are used in order: the first font dialog is accepted, the second cancelled. The
  // callback edits the font both times, so the row must take the dialog's font only after an
  // accepted answer.
  responder.DialogAnswers = {true, false};
  d->ChangeFont(d->Entry(2).Sample);
  d->ChangeFont(d->Entry(2).Description);  // cancelled
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "Arial");
  // The accepted font has to reach the row's stored font, its sample and its description together,
  // and the neighbouring row must not move.
  EXPECT_EQ(d->Entry(2).Font.Name, "DejaVu Serif");
  EXPECT_EQ(d->Entry(2).Sample->Font().Name, "DejaVu Serif");
  EXPECT_EQ(d->Entry(2).Description->Caption(), "DejaVu Serif 14 pt, italic");
  EXPECT_EQ(d->Entry(1).Font.Name, "Arial");
  EXPECT_EQ(d->Entry(1).Description->Caption(), "Arial 12 pt, bold");
  EXPECT_EQ(responder.ShownOf("FontDialog").size(), 2u);
  d->Free();
}

TEST_F(PrintFontDialogTest, TheRowUnderTheMouseIsFramed) {
  TfrmFont* d = NewForm<TfrmFont>(nullptr);
  d->Show();
  for (int32_t k = 1; k <= d->EntryCount(); ++k) EXPECT_FALSE(d->Entry(k).Frame->Visible());
  d->PaintBoxMouseMove(d->Entry(3).Sample, 0, 5, 5);
  for (int32_t k = 1; k <= d->EntryCount(); ++k) EXPECT_EQ(d->Entry(k).Frame->Visible(), k == 3) << k;
  // The mouse goes straight from row 3 to row 5 without crossing the form, so showing one frame
  // must also hide the previous one. Here the frame itself is the sender, since it also lies under
  // the mouse.
  d->PaintBoxMouseMove(d->Entry(5).Frame, 0, 1, 1);
  for (int32_t k = 1; k <= d->EntryCount(); ++k) EXPECT_EQ(d->Entry(k).Frame->Visible(), k == 5) << k;
  d->FormMouseMove(d, 0, 2, 2);
  for (int32_t k = 1; k <= d->EntryCount(); ++k) EXPECT_FALSE(d->Entry(k).Frame->Visible()) << k;
  d->Free();
}

TEST_F(PrintFontDialogTest, TheTableHeaderFontChosenWithOkSurvivesTheRestart) {
  TTestResponder responder;
  responder.DialogAnswers = {true};
  responder.OnDialog = [](TCommonDialog& dialog) {
    auto& f = dynamic_cast<TFontDialog&>(dialog);
    f.Font.Name = "DejaVu Sans";
    f.Font.SetSize(10);
    f.Font.Style = fsBold;
  };
  // Two dialogs are nested here: this callback acts as the user inside the modal form, and
  // ChangeFont then opens the font dialog, which takes the single true answer and the font set
  // above.
  responder.OnShowModal = [](TForm& form) {
    auto& d = dynamic_cast<TfrmFont&>(form);
    d.ChangeFont(d.Entry(5).Caption);
    d.btnOK->Click();
    return mrOk;
  };
  TfrmFont* d = NewForm<TfrmFont>(nullptr);
  EXPECT_EQ(d->ShowModal(), mrOk);
  d->Free();
  Restart();
  EXPECT_EQ(ProgramFonts[fePrinterTableHeader].name, "DejaVu Sans");
  EXPECT_EQ(ProgramFonts[fePrinterTableHeader].size, 10);
  EXPECT_EQ(ProgramFonts[fePrinterTableHeader].style, fsBold);
  // The stored line starts with name, style and size, the three things the callback changed. The
  // fields after them belong to the record as it was before.
  EXPECT_EQ(Settings().ReadString("Fonts", "PrinterTableHeader", ""), "DejaVu Sans,Bold,10,0,00000000,Default,EASTEUROPE");
  // The dialog opened again shows it.
  d = NewForm<TfrmFont>(nullptr);
  d->Show();
  EXPECT_EQ(d->Entry(5).Description->Caption(), "DejaVu Sans 10 pt, bold");
  d->Free();
}

}  // namespace
