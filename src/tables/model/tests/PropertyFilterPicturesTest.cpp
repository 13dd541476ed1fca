// The property filter dialog on an X display over a small model of bars of
// several lengths, surfaces and a domain: written beside the build as a
// picture for a person to look at (tree, ranges, histogram), and checked to
// show its match count and to refuse OK while nothing matches.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frTulSz.h"
#include "tables/model/tests/FilterFixture.h"
#include "tables/model/tests/TablePictures.h"

namespace {

struct PropertyFilterPicturesChild : FilterTestBase {
  table_pictures::PictureSettings settings;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    FilterTestBase::SetUp();
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    // More bars, so that the histogram has a shape.
    for (int32_t k = 0; k < 12; ++k) {
      const int64_t n = db.Nodes().AddNode({double(k), 5 + 0.3 * k * k, 0}, 0, false, 0);
      fixture::AddLine(db, 1, int32_t(n), lkBeam);
    }
    filter.SelectAll();
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace

TEST(PropertyFilterPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("PropertyFilterPicturesChild.*",
                                     "the property filter dialog did not show on the X display");
}

TEST_F(PropertyFilterPicturesChild, TheDialogWithItsHistogram) {
  auto* d = NewForm<TfrmTulSzuro>(nullptr, &filter);
  d->SetTableKinds(TObjKindSet::Of({2, 13, 18}), true);
  d->ShowStartingSet(true);
  d->Show();
  ASSERT_TRUE(WaitUntilShown(d));
  Application->ProcessMessages();
  // Every bar, both surfaces and the domain match.
  EXPECT_EQ(filter.MatchCount, 4 + 12 + 2 + 1);
  EXPECT_TRUE(d->btnOK->Enabled());
  EXPECT_FALSE(d->laMegf->Caption().empty());
  table_pictures::WritePicture(d, "tables-property-filter");
  // A thickness range that holds no surface, and a length range that holds
  // no bar: nothing matches, OK is refused.
  d->cbFilterRH->SetChecked(true);
  d->cbFilterVa->SetChecked(true);
  d->coRh1->SetItemIndex(-1);
  d->coRh1->SetCaption("999999");
  d->coVa1->SetItemIndex(-1);
  d->coVa1->SetCaption("999999");
  d->ApplyDialog(kFamilyLines | kFamilySurfaces);
  EXPECT_EQ(filter.MatchCount, 0);
  EXPECT_FALSE(d->btnOK->Enabled());
  d->Free();
}
