// The printer dialog on the test's own print server (an A4 device of 5 mm
// unprintable edges, a ready default queue and a stopped one): the choices
// that a second dialog of the same program run opens with (and that never
// reach the settings file), the page picture
// of a fixed paper, margins typed beyond their limits and dragged, the
// printer's name, status and port lines, outputs switched off by the
// derived dialog, the print file asked for, and a raster size no bitmap
// can have.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/PrintDialog.h"
#include "reports/PrintFileSend.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

using korvan::test::TPrintServer;

// Collects the warnings that SetUp's hook receives. The list lives as long as the program, so it
// has to be emptied before a test counts its entries.
std::vector<std::string>& PrintDlgTestWarnings() {
  static std::vector<std::string> w;
  return w;
}

class PrintDialogTest : public PrintDialogsFixture {
 protected:
  // The print server is obtained first, then the printer list is refreshed, and then the queue is
  // selected by name. Kept dialog choices outlive a dialog, so they are reset here and again in
  // TearDown; otherwise one test's choices would open the next test's dialog.
  void SetUp() override {
    PrintDialogsFixture::SetUp();
    ASSERT_NO_THROW(korvan::test::SharedPrintServer());
    Printer().Refresh();
    ASSERT_TRUE(SelectPrintFileQueue(TPrintServer::kPdfQueue));
    ResetPrintDialogSettings();
    PrintDlgTestWarnings().clear();
    ShowWarningProc = [](const std::string& text, int32_t) { PrintDlgTestWarnings().push_back(text); };
  }
  void TearDown() override {
    // The hook is shared by the whole program and must not stay set after the test.
    ShowWarningProc = nullptr;
    ResetPrintDialogSettings();
    PrintDialogsFixture::TearDown();
  }
  // A dialog shown modally: act runs while it is on the screen and answers
  // how it is closed.
  void Run(const std::function<TModalResult(TfrmPrintDlg&)>& act) {
    TTestResponder responder;
    // The value act returns becomes the result of ShowModal, so mrOk or mrCancel decides whether
    // the dialog keeps its choices. The cast to a reference throws if another kind of form arrives
    // here; a test that expects further dialogs makes its own responder inside act.
    responder.OnShowModal = [&](TForm& form) { return act(dynamic_cast<TfrmPrintDlg&>(form)); };
    TfrmPrintDlg* d = NewForm<TfrmPrintDlg>(nullptr);
    d->ShowModal();
    d->Free();
  }
};

}  // namespace

// Each case runs two dialogs. The first is changed and closed with the case's result; the second
// is a new object, so what expect finds there can only have come through the choices kept between
// dialogs.
TEST_F(PrintDialogTest, ASecondDialogOfTheRunOpensWithTheChoicesOfTheLastOK) {
  struct Case {
    const char* what;
    std::function<void(TfrmPrintDlg&)> change;
    TModalResult result;
    std::function<void(TfrmPrintDlg&)> expect;
  };
  const Case cases[] = {
      {"printer, copies, comment, first page, margin, preview",
       [](TfrmPrintDlg& d) {
         d.edCopy->SetValueInt(3);
         d.edMegjegyzes->SetText("Hall B, frame 4");
         d.edOldal->SetValue(5);
         d.TypeMargin(psLeft, 25);
         d.cbPreview->SetChecked(true);
         d.rbArany->SetChecked(true);
         d.edArany->SetValueExt(250);
       },
       mrOk,
       [](TfrmPrintDlg& d) {
         EXPECT_TRUE(d.btnNyomtato->Checked());
         EXPECT_EQ(d.edCopy->ValueInt(), 3);
         EXPECT_EQ(d.edMegjegyzes->Text(), "Hall B, frame 4");
         EXPECT_EQ(d.edOldal->Value(), 5);
         EXPECT_NEAR(d.MarginFields()[psLeft], 25, 1e-9);
         EXPECT_FALSE(d.cbPreview->Checked());  // kept, but a dialog opens without it
         EXPECT_TRUE(PrintDialogSettings().Preview);
         EXPECT_TRUE(d.rbArany->Checked());
         EXPECT_DOUBLE_EQ(d.edArany->ValueExt(), 250);
         // The print file dialog sends as many copies.
         EXPECT_EQ(PrintFileDialogCopies(), 3);
       }},
      {"DXF on A3 across without header",
       [](TfrmPrintDlg& d) {
         d.btnDXF->SetChecked(true);
         d.cbPapir->SetItemIndex(1);
         // In VCL an index set from code raises no change event, so the handler is called by hand.
         d.cbPapirChange(nullptr);
         d.btnLandscape->SetChecked(true);
         d.TypeMargin(psTop, 30);
       },
       mrOk,
       [](TfrmPrintDlg& d) {
         EXPECT_TRUE(d.btnDXF->Checked());
         EXPECT_EQ(d.cbPapir->ItemIndex(), 1);
         EXPECT_TRUE(d.btnLandscape->Checked());
         EXPECT_NEAR(d.MarginFields()[psTop], 30, 1e-9);
         // The change above does not touch this box: a dialog kept with DXF opens without the
         // header, while the printer output in the cancelled case opens with it.
         EXPECT_FALSE(d.cbFejlec->Checked());
         EXPECT_EQ(d.edCopy->ValueInt(), 1);
       }},
      {"cancelled: nothing kept",
       [](TfrmPrintDlg& d) {
         d.btnDXF->SetChecked(true);
         d.edMegjegyzes->SetText("not kept");
         d.TypeMargin(psLeft, 40);
       },
       mrCancel,
       [](TfrmPrintDlg& d) {
         EXPECT_TRUE(d.btnNyomtato->Checked());
         EXPECT_EQ(d.edMegjegyzes->Text(), "");
         // 20 mm is the left margin after a reset; the 40 typed before Cancel is gone.
         EXPECT_NEAR(d.MarginFields()[psLeft], 20, 1e-9);
         EXPECT_TRUE(d.cbFejlec->Checked());
       }},
      {"JPG leaves the kept output as it was",
       [](TfrmPrintDlg& d) { d.btnJPG->SetChecked(true); },
       mrOk,
       [](TfrmPrintDlg& d) {
         // The output was the printer after the reset. JPG closed with OK does not take its place,
         // unlike DXF and BMP in the other cases.
         EXPECT_TRUE(d.btnNyomtato->Checked());
         EXPECT_EQ(d.GetOutputKind(), kPrintOutPrinter);
       }},
      {"BMP with its resolution and unit",
       [](TfrmPrintDlg& d) {
         d.btnBMP->SetChecked(true);
         d.edDpi->SetValueInt(300);
         d.edDpiUpdate(nullptr);
         d.coUnit->SetItemIndex(1);
         d.coUnitChange(nullptr);
       },
       mrOk,
       [](TfrmPrintDlg& d) {
         EXPECT_TRUE(d.btnBMP->Checked());
         EXPECT_EQ(d.edDpi->ValueInt(), 300);
         EXPECT_EQ(d.coUnit->ItemIndex(), 1);
         EXPECT_TRUE(d.GroupBox7->Visible());
         // For BMP the margin group is hidden and GroupBox7 is shown.
         EXPECT_FALSE(d.gbMargins->Visible());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a case would start from the choices the one before it kept, such as the three
    // copies of the first.
    ResetPrintDialogSettings();
    Run([&](TfrmPrintDlg& d) {
      c.change(d);
      return c.result;
    });
    Run([&](TfrmPrintDlg& d) {
      c.expect(d);
      // Cancel keeps the checking dialog from storing anything itself.
      return mrCancel;
    });
  }
}

TEST_F(PrintDialogTest, TheChoicesAreNeverWrittenToTheSettingsFile) {
  Run([](TfrmPrintDlg& d) {
    d.edMegjegyzes->SetText("Hall C, frame 9");
    d.TypeMargin(psLeft, 33);
    d.edCopy->SetValueInt(4);
    return mrOk;
  });
  // Proves that the comment was kept in memory; otherwise its absence from the file would say
  // nothing.
  ASSERT_EQ(PrintDialogSettings().Comment, "Hall C, frame 9");
  // The program ends: its settings file holds none of the dialog's choices,
  // and the next run opens the dialog as at the first start.
  Restart();
  std::ifstream in(SettingsFile());
  // The whole file is read. The extra parentheses around the first iterator keep the line from
  // being parsed as a function declaration.
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored.find("Hall C, frame 9"), std::string::npos) << stored;
  // The test process lives on after Restart, so the choices held in memory are cleared by hand to
  // stand for a new run.
  ResetPrintDialogSettings();
  Run([](TfrmPrintDlg& d) {
    EXPECT_EQ(d.edMegjegyzes->Text(), "");
    EXPECT_NEAR(d.MarginFields()[psLeft], 20, 1e-9);
    EXPECT_EQ(d.edCopy->ValueInt(), 1);
    return mrCancel;
  });
}

// A3 across is 420 x 297 mm. The longer side is drawn 220 pixels long, so the other is 297 * 220 /
// 420 = 155.6, rounded to 156.
TEST_F(PrintDialogTest, DxfOnA3AcrossListsTheFixedPapersAndDrawsTheSheet220By156) {
  Run([](TfrmPrintDlg& d) {
    d.btnDXF->SetChecked(true);
    EXPECT_EQ(d.cbPapir->Items()->Count(), kPrintPaperCount);
    EXPECT_EQ(d.cbPapir->Items()->Strings(11), "Executive 7.25 x 10.5 in");
    d.cbPapir->SetItemIndex(1);
    d.cbPapirChange(nullptr);
    d.btnLandscape->SetChecked(true);
    const TRect& paper = d.PagePicture().PaperRect;
    EXPECT_EQ(paper.Width(), 220);
    EXPECT_EQ(paper.Height(), 156);
    // The composer gets the sheet in 0.1 mm and no unprintable edge.
    EXPECT_EQ(d.FPaperSize, (TPoint{4200, 2970}));
    EXPECT_EQ(d.FPrinterOffset, (TPoint{0, 0}));
    return mrCancel;
  });
}

TEST_F(PrintDialogTest, ThePrintersOrientationTurnsItsSheet) {
  // The device's A4 (209.9 x 297.0 mm at 600 dpi) in whole mm up: 210 x 298;
  // 210 * 220 / 298 = 155.03 pixels.
  struct {
    bool landscape;
    int32_t w, h;
    TPoint tenths;
  } const cases[] = {{true, 220, 155, {2980, 2100}}, {false, 155, 220, {2100, 2980}}};
  Run([&](TfrmPrintDlg& d) {
    EXPECT_TRUE(d.btnNyomtato->Checked());
    for (const auto& c : cases) {
      (c.landscape ? d.btnLandscape : d.btnPortrait)->SetChecked(true);
      // The longer side takes the 220 pixels in both directions, so turning the sheet swaps the
      // two sizes.
      EXPECT_EQ(d.PagePicture().PaperRect.Width(), c.w) << c.landscape;
      EXPECT_EQ(d.PagePicture().PaperRect.Height(), c.h) << c.landscape;
      EXPECT_EQ(d.FPaperSize, c.tenths) << c.landscape;
      // The choice reaches the printer object while the dialog is still open, not just the
      // picture.
      EXPECT_EQ(Printer().GetPaperOrientation() == TPrinterOrientation::poLandscape, c.landscape);
    }
    return mrCancel;
  });
}

// 25.4 mm is exactly 1 in and 2.54 cm. One dialog goes through all three units in turn, so a
// rounding loss in one of them would still show in the next.
TEST_F(PrintDialogTest, AnotherMarginUnitKeepsTheMargins) {
  Run([](TfrmPrintDlg& d) {
    d.btnDXF->SetChecked(true);
    d.TypeMargin(psLeft, 25.4);
    // The margins in 0.1 mm as the composer gets them; the left one is 254.
    const std::array<int32_t, 4> before = d.FMargins;
    struct {
      int index;
      const char* unit;
      double increment;  // mm
    } const cases[] = {{2, "[in]", 2.54}, {1, "[cm]", 1}, {0, "[mm]", 1}};
    for (const auto& c : cases) {
      d.cbMargoEgyseg->SetItemIndex(c.index);
      d.cbMargoEgysegChange(nullptr);
      EXPECT_EQ(d.FMargins, before) << c.unit;
      // MarginFields answers in millimetres whatever unit the fields show.
      EXPECT_NEAR(d.MarginFields()[psLeft], 25.4, 1e-9) << c.unit;
      EXPECT_NE(d.lbBal->LabelText().find(c.unit), std::string::npos) << d.lbBal->LabelText();
      // The step of the field is also compared in millimetres: 0.1 in is 2.54 mm, and both
      // centimetres and millimetres step by 1 mm.
      EXPECT_NEAR(d.edBal->IncFloat(), c.increment, 1e-9) << c.unit;
    }
    return mrCancel;
  });
}

// A margin cannot go below the printable edge nor closer than 8 pixels to the opposite line. The
// cases check the line drawn, the field and the value for the composer together, because all three
// must agree after a correction.
TEST_F(PrintDialogTest, TypedMarginsAreHeldByThePrintableAreaAndTheOppositeLine) {
  Run([](TfrmPrintDlg& d) {
    EXPECT_TRUE(d.btnNyomtato->Checked());
    const TPrintPagePicture& pic = d.PagePicture();
    // The device's A4 sheet, in whole mm, with 5 mm it cannot print on.
    EXPECT_TRUE(pic.Paper.Device);
    EXPECT_NEAR(pic.Paper.Unprintable[psLeft], 5, 0.01);
    // The unprintable 5 mm in units of 0.1 mm.
    EXPECT_EQ(d.FPrinterOffset.x, 50);
    struct {
      TPrintSide side;
      double typed;
      const char* what;
    } const cases[] = {
        {psLeft, 0.5, "below the device's least: at the printable edge"},
        {psLeft, 900, "beyond the paper: 8 pixels before the right line"},
        {psBottom, 0, "below the device's least: at the printable edge"},
        {psTop, 1000, "beyond the paper: 8 pixels above the bottom line"},
    };
    for (const auto& c : cases) {
      d.TypeMargin(c.side, c.typed);
      const TPrintMarginLines& l = d.MarginLines();
      const TPrintSides fields = d.MarginFields();
      // No case types a right margin, so three sides are enough here.
      const int32_t line = c.side == psLeft ? l.Left : c.side == psTop ? l.Top : l.Bottom;
      // The left side has two cases, told apart by the typed value: 0.5 is stopped at the
      // printable edge, 900 at 8 pixels before the right line.
      const int32_t expected = c.side == psLeft ? (c.typed < 1 ? pic.Printable.Left : l.Right - 8)
                               : c.side == psTop ? l.Bottom - 8
                                                 : pic.Printable.Bottom;
      EXPECT_EQ(line, expected) << c.what;
      // What the field shows is what the composer gets, and it is never
      // below what the device cannot print.
      EXPECT_EQ(d.FMargins[size_t(c.side)], int32_t(std::lround(fields[size_t(c.side)] * 10))) << c.what;
      EXPECT_GE(fields[size_t(c.side)], pic.Paper.Unprintable[size_t(c.side)] - 1e-9) << c.what;
      // Puts the side back to an ordinary margin, so the next case meets the opposite line in its
      // usual place and not where this one pushed it.
      d.TypeMargin(c.side, 20);
    }
    return mrCancel;
  });
}

// The drop point is turned into millimetres and stored in tenths, then turned back into pixels by
// the second dialog. At 297 / 220 = 1.35 mm a pixel, 40 pixels are 54.0 mm and 60 are 81.0 mm, so
// the line must return to the very same pixel.
TEST_F(PrintDialogTest, ADraggedMarginIsKeptAndPutsTheLineBackWhereItWasDropped) {
  int32_t dropped = 0, droppedTop = 0;
  Run([&](TfrmPrintDlg& d) {
    d.btnDXF->SetChecked(true);  // A4 upright: k = 220 / 297
    const TRect paper = d.PagePicture().PaperRect;
    dropped = paper.Left + 40;
    droppedTop = paper.Top + 60;
    // Handle 0 moves two margins at once: the left one follows x and the top one y.
    d.DragHandle(0, TPoint{dropped, droppedTop});
    EXPECT_EQ(d.MarginLines().Left, dropped);
    EXPECT_EQ(d.MarginLines().Top, droppedTop);
    // The field is rounded to 0.1 mm, so it may be off by half of that; the rest allows for
    // floating point error.
    EXPECT_NEAR(d.MarginFields()[psLeft], 40 * 297.0 / 220.0, 0.0501);  // 54.0
    EXPECT_NEAR(d.MarginFields()[psTop], 60 * 297.0 / 220.0, 0.0501);   // 81.0
    EXPECT_EQ(d.FMargins[psLeft], 540);
    EXPECT_EQ(d.FMargins[psTop], 810);
    return mrOk;
  });
  Run([&](TfrmPrintDlg& d) {
    EXPECT_TRUE(d.btnDXF->Checked());
    EXPECT_EQ(d.MarginLines().Left, dropped);
    EXPECT_EQ(d.MarginLines().Top, droppedTop);
    EXPECT_EQ(d.FMargins[psLeft], 540);
    return mrCancel;
  });
}

// The labels carry a leading space that FPrinterName does not have. The queue is selected before
// the dialog is created.
TEST_F(PrintDialogTest, ThePrinterLinesShowNameStatusAndPort) {
  struct {
    const char* queue;
    std::string status;
  } const cases[] = {
      {TPrintServer::kPdfQueue, " Default printer; Ready"},
      {TPrintServer::kStoppedQueue, " Not available"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SelectPrintFileQueue(c.queue));
    Run([&](TfrmPrintDlg& d) {
      EXPECT_EQ(d.Label13->Caption(), std::string(" ") + c.queue) << c.queue;
      EXPECT_EQ(d.FPrinterName, c.queue);
      EXPECT_EQ(d.Label14->Caption(), c.status) << c.queue;
      // More than the leading space, so some port text is there; its exact wording depends on the
      // test's server.
      EXPECT_GT(d.Label15->Caption().size(), 1u) << c.queue;
      EXPECT_EQ(d.Label15->Caption()[0], ' ');
      // The test's queues hand their jobs to a device that writes files.
      EXPECT_TRUE(d.FPortIsFile);
      // The information button is enabled only for the queue whose status says Ready.
      EXPECT_EQ(d.sbInfo->Enabled(), c.status.find("Ready") != std::string::npos) << c.queue;
      return mrCancel;
    });
  }
}

TEST(PrintDialogPortTest, APortThatWritesAFileIsToldByItsScheme) {
  struct {
    const char* port;
    bool file;
  } const cases[] = {
      {"file:/dev/null", true},          {"korvanfile:/tmp/jobs", true}, {"FILE:", true},
      {"ipp://fileserver/printers/a", false}, {"usb://HP/LaserJet", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintPortIsFile(c.port), c.file) << c.port;
}

// One dialog gets all the flag sets in turn, so each row starts from the output the row before it
// left: printer, DXF, BMP, WMF, none. JPG is not part of this chain: with only JPG allowed, no
// output is chosen.
TEST_F(PrintDialogTest, OutputsTheDerivedDialogSwitchesOffGiveWayAlongTheChain) {
  Run([](TfrmPrintDlg& d) {
    EXPECT_TRUE(d.btnNyomtato->Checked());
    struct {
      uint8_t flags;
      int32_t kind;
      bool preview;
    } const cases[] = {
        {uint8_t(kPrintOutputsAtCreation & ~kPrintOutputsPrinter), kPrintOutDxf, true},
        {kPrintOutputsBmp | kPrintOutputsWmf, kPrintOutBmp, true},
        {kPrintOutputsWmf, kPrintOutWmf, true},
        // Nothing left: no output, and the preview off for good.
        {kPrintOutputsJpg, kPrintOutNone, false},
    };
    for (const auto& c : cases) {
      d.SetOutputs(c.flags);
      EXPECT_EQ(d.GetOutputKind(), c.kind) << int(c.flags);
      EXPECT_EQ(d.cbPreview->Enabled(), c.preview) << int(c.flags);
    }
    // A click on the label must not check the box while the preview is disabled.
    d.lbPreview->Click();
    EXPECT_FALSE(d.cbPreview->Checked());
    // Without bit 0 the scale 1:N cannot be chosen.
    EXPECT_FALSE(d.rbArany->Enabled());
    EXPECT_TRUE(d.rbTeljes->Checked());
    return mrCancel;
  });
}

// Both conditions matter: printing to a file must be on, and the port must not itself write a
// file. Otherwise no save dialog appears and the name stays empty. Cancelling the dialog gives
// "[]", which tells it apart from not having been asked.
TEST_F(PrintDialogTest, ThePrintFileIsAskedOnlyWhenPrintingToAFileOfOurOwn) {
  struct {
    const char* what;
    bool toFile, portIsFile;
    std::string answer;
    std::string expected;
  } const cases[] = {
      {"not to a file", false, false, "/tmp/x.prn", ""},
      {"the port itself is a file", true, true, "/tmp/x.prn", ""},
      {"a file chosen", true, false, "/tmp/korvan-print-dialog-test.prn", "/tmp/korvan-print-dialog-test.prn"},
      {"the file dialog cancelled", true, false, "", "[]"},
  };
  for (const auto& c : cases) {
    Run([&](TfrmPrintDlg& d) {
      // Created while the printer dialog is open, this one answers the save dialog; an empty file
      // name stands for Cancel.
      TTestResponder answers;
      answers.FileNames.push_back(c.answer);
      d.cbPrintToFile->SetChecked(c.toFile);
      // The test's queues have file ports, so the value the dialog found is replaced by the case's
      // own.
      d.FPortIsFile = c.portIsFile;
      d.AskPrintFileName();
      EXPECT_EQ(d.FPrintFileName, c.expected) << c.what;
      EXPECT_EQ(answers.ShownOf("SaveDialog").size(), c.toFile && !c.portIsFile ? 1u : 0u) << c.what;
      return mrCancel;
    });
  }
  // The cancelled case runs last, so this also shows that Cancel leaves the remembered file as it
  // was.
  EXPECT_EQ(Settings().GetPrintFile(), "/tmp/korvan-print-dialog-test.prn");
}

// Choosing an existing file brings up a second dialog that asks whether to replace it or append to
// it. Cancelling that question leads back to the save dialog, where the third case picks a file
// that does not exist and is therefore not asked about again.
TEST_F(PrintDialogTest, AnExistingPrintFileIsReplacedOrAppendedToAsTheUserSays) {
  const std::string existing = std::string(KORVAN_BIN_DIR) + "/print-dialog-existing.prn";
  const std::string fresh = std::string(KORVAN_BIN_DIR) + "/print-dialog-fresh.prn";
  // The temporary stream is closed at the end of the statement, so the text is on disk before any
  // dialog looks for the file.
  std::ofstream(existing) << "old pages";
  // A file left by an earlier run would bring up a second question and spoil the count.
  sys::RemoveFile(fresh);
  struct {
    const char* what;
    std::vector<int> choices;  // per question: 0 replace, 1 append, -1 cancel
    std::vector<std::string> files;
    std::string expected;
    bool append;
  } const cases[] = {
      {"replaced", {0}, {existing}, existing, false},
      {"appended to", {1}, {existing}, existing, true},
      {"question cancelled: the save dialog again", {-1}, {existing, fresh}, fresh, false},
  };
  for (const auto& c : cases) {
    Run([&](TfrmPrintDlg& d) {
      TTestResponder answers;
      for (const std::string& f : c.files) answers.FileNames.push_back(f);
      size_t asked = 0;
      // Starts as true so that the check for false below passes only if the question was really
      // shown and read.
      bool presetAppend = true;
      answers.OnShowModal = [&](TForm& form) {
        auto& q = dynamic_cast<TfrmPrintFileChoice&>(form);
        // Read before the answer changes it, to see what the dialog offers by itself.
        presetAppend = q.rbAppend->Checked();
        // A question beyond those listed is cancelled; the count checked afterwards then shows it.
        const int choice = asked < c.choices.size() ? c.choices[asked] : -1;
        ++asked;
        // Both returns are cast to int because a lambda without a declared return type needs them
        // to agree.
        if (choice < 0) return int(mrCancel);
        (choice == 1 ? q.rbAppend : q.rbReplace)->SetChecked(true);
        return int(mrOk);
      };
      d.cbPrintToFile->SetChecked(true);
      d.FPortIsFile = false;
      d.FAppendToFile = false;
      d.AskPrintFileName();
      EXPECT_EQ(d.FPrintFileName, c.expected) << c.what;
      EXPECT_EQ(d.FAppendToFile, c.append) << c.what;
      EXPECT_EQ(asked, c.choices.size()) << c.what;
      EXPECT_FALSE(presetAppend) << c.what;  // the choice starts at the dialog's own
      // One save dialog for each file name supplied: two where the question was cancelled, one
      // otherwise.
      EXPECT_EQ(answers.ShownOf("SaveDialog").size(), c.files.size()) << c.what;
      return mrCancel;
    });
  }
  // The file of the old pages is never touched by the question.
  std::ifstream in(existing);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "old pages");
}

// Only the width is typed and the height follows in proportion, here a square. 100 in at 1000 dpi
// would be 10^10 pixels, so the dialog warns once with the size asked for and then lowers it to
// fit kPrintBitmapMaxPixels.
TEST_F(PrintDialogTest, ARasterSizeNoBitmapCanHaveIsWarnedAboutAndCutDown) {
  Run([](TfrmPrintDlg& d) {
    d.btnBMP->SetChecked(true);
    d.edDpi->SetValueInt(1000);
    d.edDpiUpdate(nullptr);
    d.coUnit->SetItemIndex(3);  // inches
    d.coUnitChange(nullptr);
    // 100 in at 1000 dpi: 10^5 x 10^5 pixels asked for.
    d.sex->SetValueExt(100);
    d.sexUpdate(nullptr);
    EXPECT_EQ(PrintDlgTestWarnings().size(), 1u);
    // The count check above does not stop the test, so an empty list must not be indexed.
    const std::string warning = PrintDlgTestWarnings().empty() ? std::string() : PrintDlgTestWarnings()[0];
    EXPECT_NE(warning.find("100000 x 100000"), std::string::npos) << warning;
    EXPECT_EQ(warning, ProgramText(3703) + "|" + Format(ProgramText(3704), 100000, 100000));
    TSize s;
    d.GetBitmapSize(s);
    // The product is taken in 64 bits, since sides this long can overflow a 32-bit one.
    EXPECT_LE(int64_t(s.cx) * s.cy, kPrintBitmapMaxPixels);
    EXPECT_EQ(s.cx, s.cy);
    // The cut must not go too far either: more than 10000 pixels a side remain.
    EXPECT_GT(s.cx, 10000);
    // A size that fits is taken as typed, at the same proportions.
    PrintDlgTestWarnings().clear();
    // 2 in * 1000 dpi = 2000 pixels, with the height again following the width. The list was
    // emptied first, so a warning found below could only come from this size.
    d.sex->SetValueExt(2);
    d.sexUpdate(nullptr);
    d.GetBitmapSize(s);
    EXPECT_EQ(s, (TSize{2000, 2000}));
    EXPECT_TRUE(PrintDlgTestWarnings().empty());
    return mrCancel;
  });
}
