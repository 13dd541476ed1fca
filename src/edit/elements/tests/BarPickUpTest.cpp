// The bar tool's pick-up on a model view desktop: the picked beam's end
// releases reach the dialog and the lines it defines, stiffnesses and limit
// moments with the codes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/RudTaszk.h"
#include "edit/elements/frmRud.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/TestResponder.h"

namespace {

// Adds one steel and one section to the tool desktop, each the first of its list, so the tests
// refer to both as number 1.
class BarPickUpTest : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    CreateQuantityObjects();
    TMaterialRec m{};
    m.Kind = 1;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    Db().Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    s.A = 5.38e-3;
    s.Width = 0.2;
    s.Height = 0.19;
    Db().Sections().AddSection(s);
  }
  // Reverse order of the set-up: the desktop goes first, and the quantity objects are freed only
  // after it.
  void TearDown() override {
    ElemToolFixture::TearDown();
    FreeQuantityObjects();
  }
  // Draws an upright line of length 3 at x; different x values keep the lines of a test apart.
  int32_t Line(double x, uint8_t kind) {
    const int32_t a = int32_t(Db().Nodes().AddNode({x, 0, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode({x, 0, 3}, 0, false, 0));
    return int32_t(fixture::AddLine(Db(), a, b, kind));
  }
};

}  // namespace

TEST_F(BarPickUpTest, APickedBeamsReleaseStiffnessesAndLimitMomentsReachTheNewBeams) {
  // A beam semi-rigid about y at its first end and released about z at its second.
  const int32_t beam = Line(0, lkBeam);
  TLineAttrRec a = Db().Lines().Attr(beam);
  a.Material = 1;
  a.Section = 1;
  a.Direction = 1;
  // Each release is a connection, a stiffness and a limit moment. The third number lets the test
  // see that the limit travels with the stiffness.
  a.Beam.Ends[0][4] = {2, 5000.0, 20.0};
  a.Beam.Ends[1][5] = {1, 0.0, 0.0};
  Db().Lines().PutAttr(beam, a);
  const int32_t plain = Line(4, lkPlain);
  Db().SelectAll(false);
  // Only the plain line is selected, so the beam can influence the result through the pick alone.
  Db().Lines().SetFlag(plain, kFlagsSelected, true);

  TTestResponder r;
  int shows = 0;
  std::string start, end;
  std::array<double, 8> values{};
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    // The dialog is shown twice. The first answer asks for a pick-up, the scripted click then
    // picks the beam, and the second showing reveals what the dialog took from it.
    if (++shows == 1) {
      d->CloseAction = bcaPickUp;
      return int(mrOk);
    }
    start = d->StartCode;
    end = d->EndCode;
    values = d->ReleaseValues;
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  // The click has to be scripted before the task starts, because the task has run to its end when
  // StartTask returns.
  script = {ElemClick({ElemHit(3, beam)})};
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(start, "0000F0");
  EXPECT_EQ(end, "00000X");
  // Index 0 is the start's stiffness about y and index 2 its limit moment about y.
  EXPECT_DOUBLE_EQ(values[0], 5000.0);
  EXPECT_DOUBLE_EQ(values[2], 20.0);
  const TLineAttrRec made = Db().Lines().Attr(plain);
  ASSERT_EQ(Db().Lines().GetKind(plain), lkBeam);
  const TEndReleaseRec y = made.Beam.Ends[0][4];
  // Fields are copied out of the record first, since the test macros take their arguments by
  // reference.
  const int connection = y.Connection, released = made.Beam.Ends[1][5].Connection;
  const double stiffness = y.Stiffness, limit = y.LimitMoment;
  EXPECT_EQ(connection, 2);
  EXPECT_DOUBLE_EQ(stiffness, 5000.0) << "the picked stiffness, not the dialog's default";
  EXPECT_DOUBLE_EQ(limit, 20.0);
  EXPECT_EQ(released, 1);
}
