// The load group table under each design code and both combination tables
// on an X display, written beside the build as pictures for a person to
// look at (blocked cells by group kind, the flag column, case captions).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/LoadGroupTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"

namespace load_table_pictures {

// Draws the load group, load case and combination tables with one small model behind them and
// writes each as a picture, which a person judges. The fixture fills the model and attaches this
// design code, whose critical combinations are two fixed lists, so nothing has to be calculated.
// The fixture skips itself away from the virtual display; the plain test hands its name as a
// filter to RunPictureChildren.
class TPictureCode : public TDBSzabvanyObj {
 public:
  explicit TPictureCode(TCodeModel* owner) : TDBSzabvanyObj(owner, 2) {}
  bool UsesCriticalCombinations() override { return true; }
  // Without force, lists already present are kept. Otherwise they are cleared before the two are
  // added, so a forced second call ends with two lists again, not four. Both paths return 0.
  int32_t GenerateCriticalCombinations(bool force, uint8_t) override {
    TDBMertKombListObj& lists = *Owner()->CriticalCombinations();
    if (!force && lists.Count() > 0) return 0;
    lists.Clear();
    lists.AddList(0, 2, false, {{1, 1.35}, {2, 1.5}, {3, 0.9}});
    lists.AddList(1, 3, false, {{1, 1.0}, {3, 1.0}});
    return 0;
  }
};

struct LoadTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    db.Create();
    const char* names[] = {"Dead", "Live", "Impact", "Quake"};
    for (uint8_t kind = 0; kind < 4; ++kind) {
      TTeherCsoportRec g{};
      TDBTeherCsoportObj::SetGroupName(g, names[kind]);
      g.Kind = kind;
      // The variable group is the kind whose flag cell is not blocked, so its tick can be seen.
      g.Simultaneous = kind == 1;
      // Slots run 1.05, 1.10 and so on to 1.30, so the picture shows which slot a column took.
      for (int k = 0; k < 6; ++k) g.Factors[k] = 1 + 0.05 * (k + 1);
      db.LoadGroups().AddGroup(g);
    }
    const char* cases[] = {"Self weight", "Snow", "Influence", "Wind"};
    for (int i = 0; i < 4; ++i) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, cases[i]);
      c.Type = i == 2 ? ctInfluence : ctStandard;
      // The first three cases go to groups 1 to 3; "Wind" gets group 0 and so shows the dashes of
      // a case without a group.
      c.Group = uint8_t(i == 3 ? 0 : i + 1);
      // Cases the new model already has are overwritten and the rest appended, so the four names
      // start at case 1 either way.
      if (i < db.LoadCases().Count()) db.LoadCases().SetLoadCase(i + 1, c);
      else db.LoadCases().AddCase(c);
    }
    TTeherKombRec r{};
    r.Factors[0] = 1.35;
    r.Factors[1] = 1.5;
    db.Combinations().AddCombination(r, ctUser);
    // The record is used again, so the generated combination keeps 1.35 and 1.5 and adds -0.9 in
    // the fourth place.
    r.Factors[3] = -0.9;
    db.Combinations().AddCombination(r, ctGenerated);
    // The owner is asked from the design code still in place, before AttachDesignCode puts the new
    // one there.
    auto code = std::make_unique<TPictureCode>(db.DesignCode().Owner());
    code->Create();
    db.AttachDesignCode(std::move(code));
  }
  // GoogleTest calls this after a skipped SetUp too, when settings were not opened, so Close has
  // to cope with that.
  void TearDown() override { settings.Close(); }
  void Picture(TKorvGrid& grid, TForm& form, const std::string& name) {
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 760, 220);
    grid.SetupColumns();
    grid.LoadRows();
    form.Show();
    // A failed ASSERT leaves just this function; the test goes on with the next table.
    ASSERT_TRUE(WaitUntilShown(&form));
    // Pending messages, painting among them, are handled before the picture is taken.
    Application->ProcessMessages();
    table_pictures::WritePicture(&form, "tables-" + name);
  }
};

}  // namespace load_table_pictures

TEST(LoadTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("LoadTablePicturesChild.*", "the load tables did not show on the X display");
}

using load_table_pictures::LoadTablePicturesChild;

// TEST_F makes the suite name from the fixture name as written, so it takes the unqualified name,
// and that name must match the filter given to RunPictureChildren.
TEST_F(LoadTablePicturesChild, GroupTablesByCodeAndCombinationTables) {
  const std::pair<uint8_t, const char*> codes[] = {{0, "hu"}, {1, "ro"}, {2, "ec"}, {4, "nl"}};
  for (const auto& [id, name] : codes) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 780, 240);
    // Declared after the form, the grid is destroyed before it; the blocks below keep the same
    // order.
    std::unique_ptr<TCsopGrid> grid = MakeLoadGroupGrid(&form, &db, id);
    Picture(*grid, form, std::string("load-groups-") + name);
  }
  {
    TForm form(nullptr);
    form.SetBounds(0, 0, 780, 240);
    TTeherEsetGrid grid(&form, &db);
    Picture(grid, form, "load-cases");
  }
  {
    TForm form(nullptr);
    form.SetBounds(0, 0, 780, 240);
    TTeherKombGrid grid(&form, &db);
    Picture(grid, form, "combinations");
  }
  {
    TForm form(nullptr);
    form.SetBounds(0, 0, 780, 240);
    TTeherAutoKombGrid grid(&form, &db);
    Picture(grid, form, "governing-combinations");
  }
}
