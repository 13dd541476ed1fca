// The pointer shape names what lies under the cursor by the kind and number of the hits; a
// surface element shows the triangle by its corner count, and a constraint that misses a line
// leaves the empty pointer. The snap kinds always include the background drawing.
#include "ui/tasks/HitPointer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/FakeAzonView.h"

namespace {

struct TFacts : THitFacts {
  std::map<int64_t, int32_t> rigid;
  std::map<int64_t, uint8_t> corners, references;
  int32_t LineRigidBody(int64_t line) override { return rigid.count(line) ? rigid[line] : 0; }
  uint8_t SurfaceCornerCount(int64_t s) override { return corners.count(s) ? corners[s] : 4; }
  uint8_t ReferenceKind(int64_t r) override { return references.count(r) ? references[r] : 0; }
};

struct THit {
  uint8_t kind;
  int32_t index;
};

}  // namespace

TEST(HitPointer, ShapeByKindAndCountOfHits) {
  struct TCase {
    std::vector<THit> hits;
    bool meetsHit, meetsArc;
    std::string expected;
  };
  const TCase cases[] = {
      {{}, true, true, ""},
      {{{0, 1}}, true, true, "CSPT"},
      {{{0, 1}, {0, 2}}, true, true, "CSPT_FED"},
      {{{9, 1}}, true, true, "CSPT"},
      {{{2, 1}}, true, true, "FELEZO"},
      {{{1, 1}, {2, 2}}, true, true, "FELEZO_FED"},
      {{{3, 1}}, true, true, "VONAL"},
      {{{3, 7}}, true, true, "MEREV"},  // line 7 lies in a rigid body
      {{{3, 1}}, false, true, "NORMAL_URES"},  // the constraint misses the line
      {{{3, 7}, {3, 8}}, true, true, "MEREV_FED"},
      {{{3, 7}, {3, 1}}, true, true, "VONAL_FED"},
      {{{4, 1}}, true, true, "FELULET4SZOG"},
      {{{4, 3}}, true, true, "FELULET3SZOG"},  // surface 3 has three corners
      {{{4, 3}, {4, 1}}, true, true, "FELULET3SZOG_FED"},
      {{{4, 1}, {4, 2}}, true, true, "FELULET4SZOG_FED"},
      {{{5, 1}}, true, true, "TARTOMANY"},
      {{{6, 1}, {6, 2}}, false, true, "TARTOMANY_FED"},
      {{{7, 1}}, true, true, "TAMASZCSPT"},
      {{{7, 1}, {7, 2}}, true, true, "TAMASZCSPT_FED"},
      {{{7, 1}, {0, 2}}, true, true, "TAMASZCSPT"},
      {{{8, 1}}, true, true, "TAMASZELMENTI"},
      {{{8, 1}, {8, 2}}, true, true, "TAMASZELMENTI_FED"},
      {{{8, 1}, {3, 2}}, true, true, "TAMASZELMENTI"},
      {{{8, 1}, {8, 2}}, false, true, "NORMAL_URES"},
      {{{12, 1}}, true, true, "IV"},
      {{{12, 1}}, true, false, "NORMAL_URES"},
      {{{15, 1}}, true, true, "ERINTO"},
      {{{19, 1}}, true, true, ""},  // a single crossing keeps the pointer
      {{{19, 1}, {19, 2}}, true, true, "METSZES"},
      {{{21, 1}, {21, 2}}, false, true, "METSZES"},
      {{{22, 1}}, true, true, "MEROLEGES"},
      {{{22, 1}}, false, true, "NORMAL_URES"},
      {{{24, 1}}, true, true, "VONAL"},
      {{{24, 1}, {24, 2}}, true, true, "VONAL_FED"},
      {{{25, 1}}, true, true, "REF_PONT"},
      {{{25, 2}}, true, true, "REF_SIK"},
      {{{25, 2}, {25, 1}}, true, true, "REF_SIK_FED"},
      {{{26, 1}}, true, true, "TEHER"},
      {{{26, 1}, {26, 2}}, true, true, "TEHER_FED"},
      {{{27, 0}}, true, true, "ORIGO"},
      {{{27, 0}, {0, 1}}, true, true, ""},
      {{{28, 1}}, true, true, "VONALZO"},
      {{{28, 1}, {28, 2}}, true, true, "VONALZO_FED"},
      {{{28, 1}, {3, 2}}, true, true, "VONALZO"},
      {{{39, 1}}, true, true, "KOTTA"},
      {{{39, 1}, {39, 2}}, true, true, "KOTTA_FED"},
      {{{40, 1}}, true, true, "TEXT"},
      {{{41, 1}}, true, true, ""},
  };
  TFacts facts;
  facts.rigid = {{7, 1}, {8, 2}};
  facts.corners = {{3, 3}};
  facts.references = {{1, 0}, {2, 3}};
  TFakeAzonView view;
  for (const TCase& c : cases) {
    TModellAzonositoObj obj(&view);
    std::string label;
    for (const THit& h : c.hits) {
      TAzonositasRec r = EmptyHit();
      r.Kind = r.FoundKind = h.kind;
      r.Index = h.index;
      obj.Append(&r);
      label += std::to_string(h.kind) + "/" + std::to_string(h.index) + " ";
    }
    EXPECT_EQ(std::string(HitPointerName(obj, facts, c.meetsHit, c.meetsArc)), c.expected)
        << label << (c.meetsHit ? "" : "(missed)");
  }
}

TEST(HitPointer, PickKindsAlwaysTakeTheBackgroundAndTheArchitectureOnlyWhenShown) {
  const TAzonKindSet own = TAzonKindSet::Of({0, 3, 17, 20});
  EXPECT_EQ(PickKinds(own, false), TAzonKindSet::Of({0, 3, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(PickKinds(own, true), TAzonKindSet::Of({0, 3, 9, 10, 11, 12, 13, 14, 15, 17, 20}));
}
