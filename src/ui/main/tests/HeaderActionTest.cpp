// The header action of the main window: it opens the header dialog on the
// open model while the window is busy and the autosave waits, the lines
// typed there go into the model with OK and are saved and read back with it,
// and Cancel leaves the model as it was.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/TestResponder.h"
#include "reports/HeaderDialog.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class HeaderActionTest : public ShownMainWindow {};

TEST_F(HeaderActionTest, TheLinesTypedWithOkAreSavedWithTheModel) {
  ScratchFolder folder;
  struct {
    TModalResult result;
    const char* first;
    const char* second;
  } const cases[] = {{mrCancel, "Project", "Structural model"}, {mrOk, "Hall B, Gy\u0151r", "Checked by \u00C9va"}};
  for (const auto& c : cases) {
    Db().ProjectData.First.Set("Project");
    Db().ProjectData.Second.Set("Structural model");
    Db().PendingChanges = {};
    TTestResponder r;
    bool busy = false, waiting = false;
    r.OnShowModal = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmHeader*>(&f);
      if (!d) return int(mrCancel);
      busy = window_->Desktop->Busy;
      waiting = window_->AutoSave().Suspended();
      EXPECT_EQ(d->Edit1->Text(), "Project");
      d->Edit1->SetText("Hall B, Gy\u0151r");
      d->Edit2->SetText("Checked by \u00C9va");
      return int(c.result);
    };
    Run("acFejlec");
    EXPECT_EQ(r.ShownOf("ShowModal").size(), 1u);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(window_->Desktop->Busy);
    EXPECT_FALSE(window_->AutoSave().Suspended());
    EXPECT_EQ(Db().ProjectData.First.Get(), c.first);
    EXPECT_EQ(Db().ProjectData.Second.Get(), c.second);
    EXPECT_EQ(Db().PendingChanges.Has(ckModified), c.result == mrOk);
  }
  const std::string file = folder.File("Hall.kvs");
  ASSERT_TRUE(Db().Save(file, false));
  TKorvDataBase reopened;
  reopened.Create();
  ASSERT_TRUE(reopened.Open(file, true));
  EXPECT_EQ(reopened.ProjectData.First.Get(), "Hall B, Gy\u0151r");
  EXPECT_EQ(reopened.ProjectData.Second.Get(), "Checked by \u00C9va");
}

}  // namespace
