// The report text editor and its find dialog: the template's styles reformat
// the whole text in one font and keep colours and alignment, formats with
// nothing selected go to the text typed next, the toolbar and the status bar
// follow the caret, undo and select all behave as toggles, damaged RTF files
// are refused with a message and leave the text as it was, saving writes
// ".rtf" files that the report reader reads back, and the search finds
// forward from the beginning or the selection, by whole words and case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/PopupParent.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ReportEditor.h"
#include "reports/ReportFindDialog.h"
#include "reports/ReportWindow.h"
#include "reports/RtfParser.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

std::vector<std::string>& ReportEditorErrors() {
  static std::vector<std::string> errors;
  return errors;
}
void ReportEditorCatchError(const std::string& text) { ReportEditorErrors().push_back(text); }
// The answers of yes/no questions in turn, and the questions asked.
std::vector<bool>& ReportEditorAnswers() {
  static std::vector<bool> answers;
  return answers;
}
bool ReportEditorAnswer(const std::string& text, int32_t) {
  ReportEditorErrors().push_back(text);
  if (ReportEditorAnswers().empty()) return false;
  const bool answer = ReportEditorAnswers().front();
  ReportEditorAnswers().erase(ReportEditorAnswers().begin());
  return answer;
}

// Default font, then "heading 1" to "heading 4": name, points, bits (1 bold,
// 2 italic, 4 underline).
const TReportEditorStyles kReportEditorTestStyles = {{{"DejaVu Sans", 10, 0},
                                                      {"DejaVu Serif", 16, 1},
                                                      {"DejaVu Sans Mono", 14, 3},
                                                      {"DejaVu Serif", 12, 6},
                                                      {"DejaVu Sans", 11, 7}}};

TRichRun ReportEditorRun(std::string text, std::string font, int32_t halfPoints, bool b = false, bool i = false,
                         bool u = false, uint32_t color = kRichAutoColor) {
  return TRichRun{TRichCharFormat{std::move(font), halfPoints, b, i, u, color}, std::move(text)};
}

class ReportEditorTest : public PrintDialogsFixture {
 protected:
  void SetUp() override {
    PrintDialogsFixture::SetUp();
    ReportEditorErrors().clear();
    ReportEditorAnswers().clear();
    savedError_ = ShowErrorProc;
    ShowErrorProc = &ReportEditorCatchError;
    savedAsk_ = AskYesNoProc;
    AskYesNoProc = &ReportEditorAnswer;
  }
  void TearDown() override {
    if (editor_) editor_->Free();
    if (source_) source_->Free();
    ShowErrorProc = savedError_;
    AskYesNoProc = savedAsk_;
    PrintDialogsFixture::TearDown();
  }
  // The editor shown (modelessly, so that the test can work it) for a new
  // text or for source's text, with style.
  TfrmEditor& Open(bool newText, int32_t style, const TRichDocument* source = nullptr) {
    if (source) {
      source_ = new TForm(nullptr);
      sourceEdit_ = new TRichEdit(source_);
      sourceEdit_->SetParent(source_);
      sourceEdit_->SetDocument(*source);
    }
    editor_ = NewForm<TfrmEditor>(nullptr);
    editor_->FTemplateStyles = kReportEditorTestStyles;
    editor_->FSourceText = sourceEdit_;
    editor_->FNewText = newText;
    editor_->FStyle = style;
    editor_->Show();
    return *editor_;
  }
  static void Select(TRichEdit* e, int start, int length) {
    e->SetSelStart(start);
    e->SetSelLength(length);
  }
  // Every run of the text.
  static std::vector<TRichRun> Runs(TRichEdit* e) {
    std::vector<TRichRun> runs;
    for (const TRichParagraph& p : e->Document().Paragraphs) runs.insert(runs.end(), p.Runs.begin(), p.Runs.end());
    return runs;
  }
  TfrmEditor* editor_ = nullptr;
  TForm* source_ = nullptr;
  TRichEdit* sourceEdit_ = nullptr;
  TErrorBoxProc savedError_ = nullptr;
  TAskYesNoProc savedAsk_ = nullptr;
};

TEST_F(ReportEditorTest, ANewTextStartsEmptyInTheDefaultStyle) {
  TfrmEditor& e = Open(true, 0);
  EXPECT_EQ(e.Caption(), "Report text editor");
  ASSERT_EQ(e.coStyles->Items()->Count(), 5);
  EXPECT_EQ(e.coStyles->Items()->Strings(0), "Default font");
  EXPECT_EQ(e.coStyles->Items()->Strings(4), "Heading 4");
  EXPECT_EQ(e.coStyles->ItemIndex(), 0);
  EXPECT_EQ(e.reText->GetTextLen(), 0);
  EXPECT_EQ(e.coFontSizes->Caption(), "10");
  SendText(e.reText, "Loads");
  const auto runs = Runs(e.reText);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], ReportEditorRun("Loads", "DejaVu Sans", 20));
  EXPECT_EQ(e.ResultStyle(), 0);
  TRichDocument back;
  ASSERT_TRUE(ReadRichRtf(e.ResultRtf(), back));
  EXPECT_EQ(RichPlainText(back), "Loads");
}

// Each heading sets the template's name, size and bits on the whole text;
// a red word stays red and a centred paragraph stays centred.
TEST_F(ReportEditorTest, AStyleReformatsTheWholeTextButKeepsColoursAndAlignment) {
  TRichDocument doc;
  doc.Paragraphs = {{TRichAlign::raCenter, false,
                     {ReportEditorRun("Frame ", "Arial", 24, false, true), ReportEditorRun("red", "Arial", 24, false,
                                                                                             false, true, 0x0000FF)}},
                    {TRichAlign::raLeft, true, {ReportEditorRun("second", "Courier New", 18, true)}}};
  TfrmEditor& e = Open(false, 0, &doc);
  struct {
    int32_t style;
    const char* font;
    int32_t halfPoints;
    bool b, i, u;
  } const cases[] = {{1, "DejaVu Serif", 32, true, false, false},   {2, "DejaVu Sans Mono", 28, true, true, false},
                     {3, "DejaVu Serif", 24, false, true, true},     {4, "DejaVu Sans", 22, true, true, true},
                     {0, "DejaVu Sans", 20, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    e.coStyles->SetItemIndex(c.style);
    e.coStylesChange(e.coStyles);
    const TRichDocument now = e.reText->Document();
    ASSERT_EQ(now.Paragraphs.size(), 2u);
    EXPECT_EQ(now.Paragraphs[0].Align, TRichAlign::raCenter);
    EXPECT_TRUE(now.Paragraphs[1].Bullet);
    const std::vector<TRichRun> expected = {
        ReportEditorRun("Frame ", c.font, c.halfPoints, c.b, c.i, c.u),
        ReportEditorRun("red", c.font, c.halfPoints, c.b, c.i, c.u, 0x0000FF),
        ReportEditorRun("second", c.font, c.halfPoints, c.b, c.i, c.u)};
    EXPECT_EQ(Runs(e.reText), expected);
    EXPECT_EQ(e.reText->SelStart(), 0);
    EXPECT_EQ(e.reText->SelLength(), 0);
    EXPECT_EQ(e.coFontSizes->Caption(), std::to_string(c.halfPoints / 2));
    EXPECT_EQ(e.acBold->Checked(), c.b);
    EXPECT_EQ(e.tbItalic->Down(), c.i);
    EXPECT_EQ(e.ResultStyle(), c.style);
  }
}

TEST_F(ReportEditorTest, AnExistingTextKeepsItsOwnFormatUntilAStyleIsChosen) {
  TRichDocument doc;
  doc.Paragraphs = {{TRichAlign::raRight, false,
                     {ReportEditorRun("Results", "Arial", 36, true, false, false, 0x008000)}}};
  TfrmEditor& e = Open(false, 2, &doc);
  EXPECT_EQ(e.coStyles->ItemIndex(), 2);
  EXPECT_EQ(e.reText->Document().Paragraphs, doc.Paragraphs);
  EXPECT_EQ(e.ResultStyle(), 2);
  // A new text ignores the text page.
  editor_->Free();
  editor_ = nullptr;
  TfrmEditor& fresh = Open(true, 0);
  EXPECT_EQ(fresh.reText->GetTextLen(), 0);
}

// Opened from the report window, the editor takes the window's template
// styles and, for an existing text, the text of its text page.
TEST_F(ReportEditorTest, TheEditorTakesStylesAndTextFromTheReportWindow) {
  TfrmReport* window = NewForm<TfrmReport>(nullptr);
  window->FTemplateStyles = kReportEditorTestStyles;
  TRichDocument doc;
  doc.Paragraphs = {{TRichAlign::raLeft, false, {ReportEditorRun("Supports", "Arial", 30, false, true)}}};
  window->reText->SetDocument(doc);
  frmReport = window;
  editor_ = NewForm<TfrmEditor>(nullptr);
  for (int k = 0; k < kReportEditorStyleCount; ++k) {
    EXPECT_EQ(editor_->FTemplateStyles[size_t(k)].Name, kReportEditorTestStyles[size_t(k)].Name);
    EXPECT_EQ(editor_->FTemplateStyles[size_t(k)].Size, kReportEditorTestStyles[size_t(k)].Size);
    EXPECT_EQ(editor_->FTemplateStyles[size_t(k)].Flags, kReportEditorTestStyles[size_t(k)].Flags);
  }
  editor_->FNewText = false;
  editor_->FStyle = 3;
  editor_->Show();
  EXPECT_EQ(editor_->reText->Document().Paragraphs, doc.Paragraphs);
  editor_->coStyles->SetItemIndex(1);
  editor_->coStylesChange(editor_->coStyles);
  EXPECT_EQ(Runs(editor_->reText), std::vector<TRichRun>{ReportEditorRun("Supports", "DejaVu Serif", 32, true)});
  // The window's page is the caller's to change, not the editor's.
  EXPECT_EQ(window->reText->Document().Paragraphs, doc.Paragraphs);
  frmReport = nullptr;
  window->Free();
}

// The report window's calling sequence: shown modally, OK hands back the
// text and the chosen style; Cancel is told apart.
TEST_F(ReportEditorTest, ShownModallyOkHandsBackTheTextAndTheStyle) {
  for (const TModalResult result : {mrOk, mrCancel}) {
    TTestResponder responder;
    responder.OnShowModal = [result](TForm& form) {
      auto& e = dynamic_cast<TfrmEditor&>(form);
      e.coStyles->SetItemIndex(2);
      e.coStylesChange(e.coStyles);
      SendText(e.reText, "Wind");
      return int(result);
    };
    auto* e = NewForm<TfrmEditor>(nullptr);
    e->FTemplateStyles = kReportEditorTestStyles;
    e->FNewText = true;
    EXPECT_EQ(e->ShowModal(), result);
    EXPECT_EQ(e->ResultStyle(), 2);
    TRichDocument back;
    ASSERT_TRUE(ReadRichRtf(e->ResultRtf(), back));
    ASSERT_EQ(back.Paragraphs.size(), 1u);
    EXPECT_EQ(back.Paragraphs[0].Runs,
              std::vector<TRichRun>{ReportEditorRun("Wind", "DejaVu Sans Mono", 28, true, true)});
    e->Free();
  }
}

TEST_F(ReportEditorTest, BoldWithNothingSelectedFormatsOnlyTheTextTypedNext) {
  TfrmEditor& e = Open(true, 0);
  SendText(e.reText, "abc");
  ASSERT_EQ(e.reText->SelStart(), 3);
  e.acBold->Execute();
  EXPECT_TRUE(e.tbBold->Down());
  SendText(e.reText, "de");
  std::vector<TRichRun> expected = {ReportEditorRun("abc", "DejaVu Sans", 20),
                                    ReportEditorRun("de", "DejaVu Sans", 20, true)};
  EXPECT_EQ(Runs(e.reText), expected);
  // The button itself toggles it off again for the next characters.
  e.tbBold->Click();
  EXPECT_FALSE(e.acBold->Checked());
  EXPECT_FALSE(e.tbBold->Down());
  SendText(e.reText, "f");
  expected.push_back(ReportEditorRun("f", "DejaVu Sans", 20));
  EXPECT_EQ(Runs(e.reText), expected);
  // With a selection the selection takes it.
  Select(e.reText, 0, 2);
  e.acUnderline->Execute();
  expected = {ReportEditorRun("ab", "DejaVu Sans", 20, false, false, true), ReportEditorRun("c", "DejaVu Sans", 20),
              ReportEditorRun("de", "DejaVu Sans", 20, true), ReportEditorRun("f", "DejaVu Sans", 20)};
  EXPECT_EQ(Runs(e.reText), expected);
}

TEST_F(ReportEditorTest, TheToolbarAndTheStatusBarFollowTheCaret) {
  TRichDocument doc;
  doc.Paragraphs = {{TRichAlign::raLeft, false,
                     {ReportEditorRun("plain ", "DejaVu Sans", 20), ReportEditorRun("BOLD", "DejaVu Serif", 28, true)}},
                    {TRichAlign::raCenter, true, {ReportEditorRun("tilted", "DejaVu Sans", 36, false, true, true)}}};
  TfrmEditor& e = Open(false, 0, &doc);
  struct {
    int position;
    bool b, i, u, bullet;
    const char* size;
    const char* font;
    TAction* align;
    const char* place;
  } const cases[] = {
      {2, false, false, false, false, "10", "DejaVu Sans", e.acLeft, "Line:    1   Col:   3"},
      {8, true, false, false, false, "14", "DejaVu Serif", e.acLeft, "Line:    1   Col:   9"},
      {13, false, true, true, true, "18", "DejaVu Sans", e.acCenter, "Line:    2   Col:   3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // The formats are those of the character before the caret.
    Select(e.reText, c.position, 0);
    EXPECT_EQ(e.tbBold->Down(), c.b);
    EXPECT_EQ(e.tbItalic->Down(), c.i);
    EXPECT_EQ(e.tbUnderline->Down(), c.u);
    EXPECT_EQ(e.tbBullets->Down(), c.bullet);
    EXPECT_EQ(e.coFontSizes->Caption(), c.size);
    EXPECT_EQ(e.coFontNames->ItemIndex(), e.coFontNames->Items()->IndexOf(c.font));
    EXPECT_TRUE(c.align->Checked());
    EXPECT_EQ(e.tbCenter->Down(), c.align == e.acCenter);
    EXPECT_EQ(e.StatusBar1->Panels(0)->Text(), c.place);
    EXPECT_EQ(e.StatusBar1->Panels(1)->Text(), "   2 lines       17 chars");
    // The formatting commands stay quiet while the toolbar is set.
    EXPECT_FALSE(e.FUpdatingTools);
  }
}

TEST_F(ReportEditorTest, AlignmentBulletsAndSizesGoToTheParagraphOrSelection) {
  TfrmEditor& e = Open(true, 0);
  SendText(e.reText, "Span");
  e.tbRight->Click();
  EXPECT_EQ(e.reText->Alignment(), TRichAlign::raRight);
  EXPECT_TRUE(e.tbRight->Down());
  EXPECT_FALSE(e.tbLeft->Down());
  e.acCenter->Execute();
  EXPECT_EQ(e.reText->Alignment(), TRichAlign::raCenter);
  EXPECT_FALSE(e.tbRight->Down());
  e.acBullets->Execute();
  EXPECT_TRUE(e.reText->Bullet());
  e.acBullets->Execute();
  EXPECT_FALSE(e.reText->Bullet());
  // Sizes: what is no size changes nothing.
  Select(e.reText, 0, 4);
  for (const char* typed : {"", "abc", "0", "-3", "99999"}) {
    e.coFontSizes->SetItemIndex(-1);
    e.coFontSizes->SetCaption(typed);
    e.coFontSizesChange(e.coFontSizes);
    EXPECT_EQ(e.reText->SelFontSize(), 10) << typed;
  }
  e.coFontSizes->SetCaption("22");
  WORD enter = VK_RETURN;
  e.coFontSizes->OnKeyDown(e.coFontSizes, enter, 0);
  EXPECT_EQ(Runs(e.reText), std::vector<TRichRun>{ReportEditorRun("Span", "DejaVu Sans", 44)});
}

TEST_F(ReportEditorTest, UndoRedoAndSelectAll) {
  TfrmEditor& e = Open(true, 0);
  e.ActionList1->UpdateActions();
  EXPECT_FALSE(e.acUndo->Enabled());
  EXPECT_FALSE(e.acRedo->Enabled());
  SendText(e.reText, "beam");
  e.ActionList1->UpdateActions();
  EXPECT_TRUE(e.acUndo->Enabled());
  EXPECT_FALSE(e.acRedo->Enabled());
  e.acUndo->Execute();
  e.ActionList1->UpdateActions();
  EXPECT_EQ(e.reText->Text(), "");
  EXPECT_TRUE(e.acRedo->Enabled());
  e.acRedo->Execute();
  EXPECT_EQ(e.reText->Text(), "beam");
  SendText(e.reText, "s");
  EXPECT_FALSE(e.acRedo->Enabled());
  // Select all, then the second time nothing.
  Select(e.reText, 2, 0);
  e.ActionList1->UpdateActions();
  EXPECT_FALSE(e.acCopy->Enabled());
  e.acSelectAll->Execute();
  EXPECT_EQ(e.reText->SelStart(), 0);
  EXPECT_EQ(e.reText->SelLength(), 5);
  e.ActionList1->UpdateActions();
  EXPECT_TRUE(e.acCut->Enabled());
  e.acSelectAll->Execute();
  EXPECT_EQ(e.reText->SelLength(), 0);
}

// Damaged RTF files give a message and leave the text as it was; RTF and
// plain text files load.
TEST_F(ReportEditorTest, ABadRtfFileIsRefusedAndTheTextStays) {
  ScratchFolder folder;
  folder.Write("unbalanced.rtf", "{\\rtf1\\ansi {\\b Beam}}} more}");
  folder.Write("badhex.rtf", "{\\rtf1\\ansi Sz\\'zzp}");
  folder.Write("cut.rtf", "{\\rtf1\\ansi Beam\\");
  folder.Write("deep.rtf", "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}");
  folder.Write("good.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\b Column} C1\\par}");
  folder.Write("notes.txt", "Column C1\nBeam B2");
  TfrmEditor& e = Open(true, 0);
  SendText(e.reText, "kept text");
  const TRichDocument before = e.reText->Document();
  for (const char* name : {"unbalanced.rtf", "badhex.rtf", "cut.rtf", "deep.rtf", "missing.rtf"}) {
    SCOPED_TRACE(name);
    ReportEditorErrors().clear();
    TTestResponder responder;
    responder.FileNames.push_back(folder.File(name));
    e.acOpen->Execute();
    ASSERT_EQ(ReportEditorErrors().size(), 1u);
    EXPECT_NE(ReportEditorErrors()[0].find(folder.File(name)), std::string::npos) << ReportEditorErrors()[0];
    EXPECT_EQ(e.reText->Document(), before);
  }
  ReportEditorErrors().clear();
  {
    TTestResponder responder;
    responder.FileNames.push_back(folder.File("good.rtf"));
    e.acOpen->Execute();
  }
  EXPECT_TRUE(ReportEditorErrors().empty());
  EXPECT_EQ(Runs(e.reText), (std::vector<TRichRun>{ReportEditorRun("Column", "Arial", 24, true),
                                                   ReportEditorRun(" C1", "Arial", 24)}));
  EXPECT_FALSE(e.reText->Modified);
  {
    TTestResponder responder;
    responder.FileNames.push_back(folder.File("notes.txt"));
    e.acOpen->Execute();
  }
  EXPECT_EQ(e.reText->Text(), "Column C1\nBeam B2");
  EXPECT_TRUE(e.OpenDialog1->Options & ofFileMustExist);
  EXPECT_EQ(e.OpenDialog1->Filter, "RTF documents (*.rtf)|*.rtf|All files (*)|*|Text files (*.txt)|*.txt");
}

TEST_F(ReportEditorTest, SavingWritesAnRtfFileTheReportReaderReadsBack) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.File("sub.d"));
  TfrmEditor& e = Open(true, 1);
  SendText(e.reText, "Heading text");
  const std::string rtf = e.reText->SaveRtf();
  struct {
    const char* chosen;
    const char* written;
  } const cases[] = {{"report.txt", "report.rtf"}, {"plain", "plain.rtf"}, {"upper.RTF", "upper.rtf"},
                     {"sub.d/name", "sub.d/name.rtf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    e.reText->Modified = true;
    TTestResponder responder;
    responder.FileNames.push_back(folder.File(c.chosen));
    e.acSave->Execute();
    EXPECT_EQ(folder.Read(c.written), rtf);
    EXPECT_FALSE(e.reText->Modified);
    if (std::string(c.chosen) != c.written) {
      EXPECT_FALSE(std::filesystem::exists(folder.File(c.chosen)));
    }
  }
  // Nothing but the written files is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 4);
  // The report reader reads the text and its heading format back.
  TRTFParser parser;
  ASSERT_TRUE(parser.LoadFromFile(folder.File("report.rtf")));
  parser.SetOptions(TRTFParser::rpoText | TRTFParser::rpoCharFormat);
  EXPECT_EQ(parser.Parse(), TRTFParser::rprOk);
  EXPECT_NE(parser.Output().find("Heading text"), std::string::npos) << parser.Output();
  EXPECT_NE(parser.Output().find("\\fs32"), std::string::npos) << parser.Output();
  TRichDocument back;
  ASSERT_TRUE(ReadRichRtf(folder.Read("report.rtf"), back));
  EXPECT_EQ(back, e.reText->Document());
  // A place that cannot be written: a message, the text still unsaved.
  ReportEditorErrors().clear();
  e.reText->Modified = true;
  TTestResponder responder;
  responder.FileNames.push_back(folder.File("no such folder/report"));
  e.acSave->Execute();
  EXPECT_EQ(ReportEditorErrors().size(), 1u);
  EXPECT_TRUE(e.reText->Modified);
}

// Choosing "notes.txt" writes "notes.rtf": an engineer's file of that name
// is replaced only when the engineer says so.
TEST_F(ReportEditorTest, SavingUnderAnotherExtensionAsksBeforeReplacingAFile) {
  ScratchFolder folder;
  folder.Write("notes.rtf", "kept");
  TfrmEditor& e = Open(true, 0);
  EXPECT_TRUE(e.SaveDialog1->Options & ofOverwritePrompt);
  SendText(e.reText, "Column C1");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ReportEditorErrors().clear();
    ReportEditorAnswers() = {yes};
    TTestResponder responder;
    responder.FileNames.push_back(folder.File("notes.txt"));
    e.acSave->Execute();
    ASSERT_EQ(ReportEditorErrors().size(), 1u);
    EXPECT_NE(ReportEditorErrors()[0].find(folder.File("notes.rtf")), std::string::npos);
    EXPECT_EQ(folder.Read("notes.rtf"), yes ? e.reText->SaveRtf() : "kept");
  }
  // The name chosen as it is: the dialog has asked already.
  ReportEditorErrors().clear();
  TTestResponder responder;
  responder.FileNames.push_back(folder.File("notes.rtf"));
  SendText(e.reText, " and C2");
  e.acSave->Execute();
  EXPECT_TRUE(ReportEditorErrors().empty());
  EXPECT_EQ(folder.Read("notes.rtf"), e.reText->SaveRtf());
}

// The search runs forward only: from the beginning, or from the end of the
// selection; occurrences before the caret are not found from there.
TEST_F(ReportEditorTest, FindForwardWholeWordsAndCase) {
  TfrmEditor& e = Open(true, 0);
  //                 0         1         2         3
  //                 0123456789012345678901234567890123456
  e.reText->SetText("Beam B1, beams; BEAM b1 and beam\nbeam");
  TfrmFindText& f = *e.FindDialog;
  EXPECT_TRUE(f.cbFromBeginning->Checked());
  struct {
    const char* text;
    bool fromBeginning, wholeWord, matchCase;
    int caret;
    std::vector<int> found;  // the first find, then each F3
  } const cases[] = {
      {"beam", true, false, false, 20, {0, 9, 16, 28, 33}},
      {"beam", true, true, false, 20, {0, 16, 28, 33}},
      {"beam", true, false, true, 20, {9, 28, 33}},
      {"beam", true, true, true, 20, {28, 33}},
      {"BEAM", false, false, true, 20, {}},
      {"beam", false, true, false, 20, {28, 33}},
      {"b1", false, false, true, 0, {21}},
      {"Beam B1", true, false, false, 5, {0, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + std::string(" from ") + std::to_string(c.caret));
    f.cbFromBeginning->SetChecked(c.fromBeginning);
    f.cbWholeWord->SetChecked(c.wholeWord);
    f.cbMatchCase->SetChecked(c.matchCase);
    f.coText->SetCaption(c.text);
    Select(e.reText, c.caret, 0);
    e.acFind->Execute();
    EXPECT_TRUE(f.Visible());
    f.btnOK->Click();
    EXPECT_FALSE(f.Visible());
    const int length = int(std::string(c.text).size());
    for (size_t k = 0; k < c.found.size(); ++k) {
      if (k > 0) e.acFindNext->Execute();
      EXPECT_EQ(e.reText->SelStart(), c.found[k]) << k;
      EXPECT_EQ(e.reText->SelLength(), length) << k;
    }
    // Past the last occurrence (or with none): the selection stays.
    const int start = e.reText->SelStart(), selected = e.reText->SelLength();
    e.acFindNext->Execute();
    EXPECT_EQ(e.reText->SelStart(), start);
    EXPECT_EQ(e.reText->SelLength(), selected);
  }
  // The history holds each text once, in any letter case, the newest first.
  ASSERT_EQ(f.coText->Items()->Count(), 3);
  EXPECT_EQ(f.coText->Items()->Strings(0), "Beam B1");
  EXPECT_EQ(f.coText->Items()->Strings(1), "b1");
  EXPECT_EQ(f.coText->Items()->Strings(2), "beam");
  // Nothing to look for finds nothing and keeps the selection.
  Select(e.reText, 3, 2);
  f.coText->SetCaption("");
  EXPECT_FALSE(f.FindFrom(0));
  EXPECT_EQ(e.reText->SelStart(), 3);
  EXPECT_EQ(e.reText->SelLength(), 2);
}

// The selection's length counts characters, not bytes.
TEST_F(ReportEditorTest, FindSelectsAccentedTextByCharacters) {
  TfrmEditor& e = Open(true, 0);
  SendText(e.reText, "Sz\xC3\xA9p f\xC5\x91 gerenda");
  e.FindDialog->coText->SetCaption("f\xC5\x91");
  ASSERT_TRUE(e.FindDialog->FindFrom(0));
  EXPECT_EQ(e.reText->SelStart(), 5);
  EXPECT_EQ(e.reText->SelLength(), 2);
  EXPECT_EQ(e.reText->SelText(), "f\xC5\x91");
}

TEST_F(ReportEditorTest, CommandsCarryTheirTextsAndKeys) {
  TfrmEditor& e = Open(true, 0);
  struct {
    TAction* action;
    const char* caption;
    const char* hint;
    TShortCut key;
  } const cases[] = {
      {e.acFind, "&Find...", "Find", scCtrl | 'F'},
      {e.acFindNext, "Find &next", "Find next", VK_F3},
      {e.acUndo, "&Undo", "Undo", scAlt | VK_BACK},
      {e.acBold, "&Bold", "Bold", scCtrl | 'B'},
      {e.acColor, "&Colour...", "Colour", scCtrl | scAlt | 'C'},
      {e.acBullets, "&Bullets", "Bulleted paragraphs on or off", scCtrl | scAlt | 'U'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.action->Caption(), c.caption);
    EXPECT_EQ(c.action->Hint(), c.hint);
    EXPECT_EQ(c.action->GetShortCut(), c.key);
  }
  EXPECT_EQ(e.acLeft->Tag, 0);
  EXPECT_EQ(e.acRight->Tag, 1);
  EXPECT_EQ(e.acCenter->Tag, 2);
  EXPECT_EQ(e.FindDialog->Caption(), "Find");
  EXPECT_EQ(e.FindDialog->Bound(), e.reText);
  EXPECT_EQ(PopupParentOf(e.FindDialog), &e);
}

}  // namespace
