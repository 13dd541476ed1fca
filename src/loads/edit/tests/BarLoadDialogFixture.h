// A bar load dialog opened as its tool opens it, over a model of selected
// bars, with the program texts and quantities loaded and the warnings it
// shows caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"

template <class TDialog, class TLoads, class TValues>
class TBarLoadDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    saved = ShowWarningProc;
    ShowWarningProc = CaptureWarning;
    Warnings().clear();
  }
  void TearDown() override {
    if (dialog) dialog->Free();
    ShowWarningProc = saved;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }

  // The warnings shown since the test began, as "title|text".
  static std::vector<std::string>& Warnings() {
    static std::vector<std::string> shown;
    return shown;
  }

  // A selected bar along global X of the given length, each on its own row.
  int64_t AddSelectedBar(double length, uint8_t kind) {
    const double y = double(db.Lines().Count());
    const int32_t a = int32_t(db.Nodes().AddNode(TVector3{0, y, 0}, 0, false, 0));
    const int32_t b = int32_t(db.Nodes().AddNode(TVector3{length, y, 0}, 0, false, 0));
    const int64_t line = fixture::AddLine(db, a, b, kind);
    TLineAttrRec attr = db.Lines().Attr(line);
    attr.Direction = 1;
    attr.ElementNumber = int32_t(line);
    db.Lines().PutAttr(line, attr);
    db.Lines().SetFlag(line, kFlagsSelected, true);
    return line;
  }

  // The dialog as the tool opens it for the selection, shown.
  TDialog* Open() {
    loads = std::make_unique<TLoads>(db, 1);
    loads->CollectValueLists(values);
    loads->SurveySelection();
    loads->ConfigureValues(values);
    loads->SetSingleBarCaption(values);
    dialog = NewForm<TDialog>(nullptr, values);
    dialog->Show();
    return dialog;
  }

  TKorvDataBase db;
  TValues values;
  std::unique_ptr<TLoads> loads;
  TDialog* dialog = nullptr;
  TMessageBoxProc saved = nullptr;

 private:
  static void CaptureWarning(const std::string& text, int32_t) { Warnings().push_back(text); }
};
