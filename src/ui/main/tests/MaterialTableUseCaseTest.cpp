// An engineer keeps the materials of a model in the table browser of the
// real main window: the materials command opens the material table, a new
// row is completed in the material dialog, a Eurocode concrete is picked
// from the library, OK keeps both; the model saved and reopened holds them.
// The material library command opens the library of the model's code.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frAnyag.h"
#include "sections/dialogs/frAnyagImport.h"
#include "tables/model/MaterialTables.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

class MaterialTableUseCase : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_material_table.ini"; }
  // The action with the browser worked by the function and the dialogs over
  // it answered by other_; the modal result it answers.
  void OpenBrowser(const char* action, std::function<int(TfrmTbl&)> work) {
    TTestResponder responder;
    int32_t shown = 0;
    responder.OnShowModal = [&](TForm& f) {
      auto* b = dynamic_cast<TfrmTbl*>(&f);
      if (!b) return other_ ? other_(f) : int(mrCancel);
      ++shown;
      return work(*b);
    };
    window_->UpdateAllActions();
    ASSERT_TRUE(window_->Action(action)->Enabled());
    window_->Action(action)->Execute();
    Application->ProcessMessages();
    EXPECT_EQ(shown, 1) << action << " opens the table browser";
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int64_t i = 1; i <= Db().Materials().Count(); ++i) names.push_back(Db().Materials().GetName(i));
    return names;
  }
  std::function<int(TForm&)> other_;
};

}  // namespace

TEST_F(MaterialTableUseCase, AddThroughTheDialogPickFromTheLibraryOkSaveReopen) {
  OpenBrowser("acAnyag", [&](TfrmTbl& b) {
    auto* g = dynamic_cast<TAnyagGrid*>(b.Grid);
    EXPECT_NE(g, nullptr) << "the materials command shows the material table";
    if (!g) return int(mrCancel);
    EXPECT_EQ(b.Grid->Tag, 45);
    // A new row: the material dialog completes it.
    other_ = [](TForm& f) {
      auto* d = dynamic_cast<TfrmAnyagJellemzok*>(&f);
      if (!d) return int(mrCancel);
      TMaterialRec r = d->Material;
      d->GetMaterial(r);
      r.Name.Set("Timber");
      r.Kind = 0;
      r.Ex = r.Ey = 1.1e7;
      r.Poisson = 0.3;
      r.AlphaT = 5e-6;
      r.Density = 5;
      d->SetMaterial(r);
      return int(mrOk);
    };
    b.acUjAdat->Execute();
    Application->ProcessMessages();
    EXPECT_EQ(Names(), std::vector<std::string>{"Timber"});
    // A Eurocode concrete from the library, added.
    other_ = [](TForm& f) {
      auto* d = dynamic_cast<TfrmAnyagImport*>(&f);
      EXPECT_NE(d, nullptr) << "the library dialog, not " << f.Caption();
      if (!d) return int(mrCancel);
      // The Eurocode library's node in the tree.
      for (size_t k = 0; k < d->LoadedCodes.size(); ++k)
        if (d->LoadedCodes[k] == 2) d->lbSzabvany->SetSelected(d->CodeNodes[k]);
      Application->ProcessMessages();
      int32_t item = -1;
      for (int i = 0; i < d->lbBal->Items()->Count(); ++i)
        if (d->lbBal->Items()->Strings(i) == "C25/30") item = i;
      EXPECT_GE(item, 0) << "the Eurocode library lists C25/30";
      if (item < 0) return int(mrCancel);
      for (int i = 0; i < d->lbBal->Items()->Count(); ++i) d->lbBal->SetSelected(i, i == item);
      d->lbBal->SetItemIndex(item);
      d->lbBalClick();
      d->lbBalDblClick();
      return int(mrNone);
    };
    EXPECT_TRUE(b.acImpTar->Enabled());
    b.acImpTar->Execute();
    Application->ProcessMessages();
    other_ = nullptr;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Timber", "C25/30"}));
    EXPECT_EQ(g->DataRowCount(), 2);
    b.btnOK->Click();
    return int(mrOk);
  });
  ASSERT_EQ(Names(), (std::vector<std::string>{"Timber", "C25/30"}));
  TMaterialRec concrete{};
  Db().Materials().GetMaterial(2, concrete);
  EXPECT_EQ(concrete.Kind, mkConcrete);
  EXPECT_EQ(concrete.Standard, 2);

  TTestResponder saving;
  const std::string file = folder_.File("Materials.kvs");
  saving.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  saving.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Timber", "C25/30"})) << "both materials after the reopen";
  TMaterialRec reread{};
  Db().Materials().GetMaterial(2, reread);
  EXPECT_EQ(std::memcmp(&reread, &concrete, sizeof reread), 0);

  // The library command: the library of the model's code, left unchanged.
  OpenBrowser("acAnyagTar", [&](TfrmTbl& b) {
    auto* lib = dynamic_cast<TDBAnyagGrid*>(b.Grid);
    EXPECT_NE(lib, nullptr);
    if (lib) {
      EXPECT_EQ(lib->Tag, Db().DesignCode().MaterialLibraryTableId());
      // Every record of the code's library file.
      const int64_t size = sys::FileSize(lib->FileName());
      EXPECT_EQ(lib->RecordCount(), size > 0 ? size / 333 : 0);
    }
    return int(mrCancel);
  });
}
