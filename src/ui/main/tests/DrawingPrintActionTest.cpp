// Printing drawings from the program's windows: Ctrl+P over the model views
// opens the drawing print dialog on the model view inside the busy frame
// (the desktop busy, the autosave paused), and a DXF page exported from it
// carries the layers of the model drawing; the section editor's print
// command opens the same dialog on the editor's drawing, titled with the
// section's name.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "edit/sections/SzelvSzerkView.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/AutoSaveTimer.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

using DrawingPrintActionTest = ShownMainWindow;

TEST_F(DrawingPrintActionTest, CtrlPOpensTheDrawingDialogOnTheModelViewAndExportsDxf) {
  ScratchFolder folder;
  const std::string file = folder.File("frame.dxf");
  TTestResponder answers;
  answers.FileNames.push_back(file);
  answers.OnDialog = [](TCommonDialog& d) { static_cast<TOpenDialog&>(d).FilterIndex = 2; };
  bool shown = false;
  answers.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmDrawing*>(&f);
    if (!d) return int(mrCancel);
    shown = true;
    EXPECT_TRUE(window_->Desktop->Busy);
    EXPECT_TRUE(window_->AutoSave().Suspended());
    EXPECT_EQ(d->FSource, kDrawingSourceModelView);
    EXPECT_EQ(d->Caption(), ProgramText(3835));
    EXPECT_EQ(d->FDataBase, &Db());
    EXPECT_GT(d->DesktopPixelSize().cx, 0);
    d->btnDXF->SetChecked(true);
    return int(mrOk);
  };
  Run("acPrint");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(window_->Desktop->Busy);
  EXPECT_FALSE(window_->AutoSave().Suspended());

  // The DXF page as an outside reader takes it: release 12, the model
  // drawing's layers beside the standard layer 0.
  const std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys\nd=ezdxf.readfile(sys.argv[1])\n"
                          "print(d.dxfversion, len(d.layers), len(d.audit().errors))\" '" +
                          file + "' 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ASSERT_EQ(::pclose(p), 0) << out;
  std::istringstream in(out);
  std::string version;
  int layers = 0, errors = -1;
  in >> version >> layers >> errors;
  EXPECT_EQ(version, "AC1009") << out;
  EXPECT_GT(layers, 1) << out;
  EXPECT_EQ(errors, 0) << out;
}

TEST_F(DrawingPrintActionTest, TheSectionEditorPrintsItsDrawingThroughTheDialog) {
  auto* editor = NewForm<TfrmSzelvenySzerk>(nullptr, &Db());
  editor->State.SectionName = "HEA 200";
  TTestResponder answers;
  bool shown = false;
  answers.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmDrawing*>(&f);
    if (!d) return int(mrCancel);
    shown = true;
    EXPECT_EQ(d->FSource, 7);
    EXPECT_EQ(d->Caption(), ProgramText(3835));
    EXPECT_EQ(d->edMegjegyzes->Text(), DocumentText(1040) + ": HEA 200");
    EXPECT_FALSE(d->GroupBox4->Visible());
    EXPECT_TRUE(d->gbScale->Visible());
    // The editor's drawing is the source while the dialog runs.
    TDrawingSource source;
    EXPECT_TRUE(FindDrawingSource(7, source));
    EXPECT_EQ(source.Generator, static_cast<TMetafileGenerator*>(editor->Generator.get()));
    return int(mrCancel);
  };
  TAction* print = editor->Action("acNyomtat");
  ASSERT_NE(print, nullptr);
  editor->UpdateActions();
  EXPECT_TRUE(print->Enabled());
  print->Execute();
  EXPECT_TRUE(shown);
  TDrawingSource after;
  EXPECT_FALSE(FindDrawingSource(7, after));
  editor->Free();
}

}  // namespace
