// The header dialog: it shows the model's two header lines, OK writes both
// back (at most 70 characters each) and marks the model changed, Cancel
// changes nothing, and the fields take no more than 70 characters.
#include <gtest/gtest.h>

#include <string>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/HeaderDialog.h"
#include "reports/tests/PrintDialogsFixture.h"

namespace {

// Gives every test a freshly created database with two known header lines. The pending changes are
// emptied last, so a ckModified found after the dialog has run comes from the dialog and not from
// the setup.
class HeaderDialogTest : public PrintDialogsFixture {
 protected:
  void SetUp() override {
    PrintDialogsFixture::SetUp();
    db.Create();
    db.ProjectData.First.Set("Hall A");
    db.ProjectData.Second.Set("Frame study");
    db.PendingChanges = {};
  }
  TKorvDataBase db;
};

TEST_F(HeaderDialogTest, OkWritesBothLinesCancelNone) {
  const std::string seventy(70, 'x');
  struct {
    TModalResult result;
    std::string typed1, typed2;
    std::string first, second;
  } const cases[] = {
      {mrOk, "Warehouse, Szeged", "\u00C9va Kov\u00E1cs", "Warehouse, Szeged", "\u00C9va Kov\u00E1cs"},
      {mrOk, seventy + "yz", "", seventy, ""},
      {mrCancel, "Other", "Other", "Hall A", "Frame study"},
  };
  for (const auto& c : cases) {
    // All rows share one database, so the start values are set again on each pass. Otherwise the
    // Cancel row would find the 70 x's that the OK row before it wrote.
    db.ProjectData.First.Set("Hall A");
    db.ProjectData.Second.Set("Frame study");
    db.PendingChanges = {};
    TTestResponder responder;
    std::string shown1, shown2, caption;
    // Runs while ShowModal is active: it copies what the dialog shows before typing over it, and
    // the value it returns becomes the modal result. The copies are needed because the dialog is
    // freed before the checks.
    responder.OnShowModal = [&](TForm& form) {
      auto& d = dynamic_cast<TfrmHeader&>(form);
      shown1 = d.Edit1->Text();
      shown2 = d.Edit2->Text();
      caption = d.Caption();
      d.Edit1->SetText(c.typed1);
      d.Edit2->SetText(c.typed2);
      return c.result;
    };
    TfrmHeader* d = NewForm<TfrmHeader>(nullptr, db);
    EXPECT_EQ(d->ShowModal(), c.result);
    d->Free();
    EXPECT_EQ(shown1, "Hall A");
    EXPECT_EQ(shown2, "Frame study");
    EXPECT_EQ(caption, "Header lines");
    EXPECT_EQ(db.ProjectData.First.Get(), c.first);
    EXPECT_EQ(db.ProjectData.Second.Get(), c.second);
    EXPECT_EQ(db.PendingChanges.Has(ckModified), c.result == mrOk);
  }
}

TEST_F(HeaderDialogTest, TheFieldsStopAtSeventyCharacters) {
  TfrmHeader* d = NewForm<TfrmHeader>(nullptr, db);
  d->Show();
  EXPECT_EQ(d->Edit1->MaxLength(), 70);
  EXPECT_EQ(d->Edit2->MaxLength(), 70);
  // Emptied first so that the whole limit is free: of the 75 characters sent, the first 70 stay.
  d->Edit1->SetText("");
  SendText(d->Edit1, std::string(75, 'a'));
  EXPECT_EQ(d->Edit1->Text(), std::string(70, 'a'));
  d->Free();
}

}  // namespace
