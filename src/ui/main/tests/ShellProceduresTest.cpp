// The shared shell procedures: the open model's design code by id and name, the material kind names, and the error list box, which pauses the views, passes its rows on only when given and at most 16, and frees its dialog whatever happens.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/DesignCodeNames.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MessageBoxes.h"

namespace {

class ShellProceduresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    DesktopHooks = {};
    CreateErrorListView = nullptr;
    BeginViewUpdateProc = nullptr;
    EndViewUpdateProc = nullptr;
    CloseTextTables();
  }
};

TEST_F(ShellProceduresTest, DesignCodeOfTheOpenModel) {
  EXPECT_EQ(shell::GetModelCodeId(), 0);  // no model open
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(3);
  DesktopHooks.OpenModel = [&db] { return &db; };
  EXPECT_EQ(shell::GetModelCodeId(), 3);
  EXPECT_EQ(shell::GetCodeName(), CodeLongName(3));
  EXPECT_EQ(shell::GetCodeShortName(), CodeShortName(3));
  EXPECT_EQ(shell::GetCodeAbbrev(), shell::CodeAbbrevOf(CodeShortName(3)));

  struct {
    const char* name;
    const char* abbrev;
  } const cases[] = {{"EC 2 (DE)", "EC 2"}, {"  MSZ  ", "MSZ"}, {"(x)", ""}, {"", ""}, {"DIN 1045-1", "DIN 1045-1"}};
  for (const auto& c : cases) EXPECT_EQ(shell::CodeAbbrevOf(c.name), c.abbrev) << c.name;
}

TEST_F(ShellProceduresTest, MaterialKindNames) {
  const int32_t texts[] = {4798, 4800, 4801, 4802, 4803};
  for (int32_t k = 0; k <= 4; ++k) EXPECT_EQ(shell::MaterialKindText(k), ProgramText(texts[k])) << k;
  EXPECT_EQ(shell::MaterialKindText(-1), "");
  EXPECT_EQ(shell::MaterialKindText(5), "");
}

// Records what the box did with the dialog.
struct FakeErrorList : TErrorListView {
  std::string& log;
  bool fail;
  FakeErrorList(std::string& l, bool f) : log(l), fail(f) {}
  ~FakeErrorList() override { log += "free;"; }
  void SetCaption(const std::string& c) override { log += "caption " + c + ";"; }
  void SetErrors(const TErrorRecA& e) override { log += "errors " + std::to_string(e.size()) + ";"; }
  void SetIntroText(const std::string& t) override { log += "intro " + t + ";"; }
  void SetRowCount(int32_t rows) override { log += "rows " + std::to_string(rows) + ";"; }
  int32_t ShowModal() override {
    log += "show;";
    if (fail) throw std::runtime_error("paint failed");
    return 1;
  }
};

std::string* viewLog = nullptr;

TEST_F(ShellProceduresTest, ErrorListBox) {
  std::string log;
  viewLog = &log;
  BeginViewUpdateProc = [] { *viewLog += "pause;"; };
  EndViewUpdateProc = [] { *viewLog += "resume;"; };
  DesktopHooks.ValidateAllViews = [&log] { log += "validate;"; };
  bool fail = false;
  CreateErrorListView = [&] { return std::make_unique<FakeErrorList>(log, fail); };
  const TErrorRecA errors(3);

  struct {
    int32_t rows;
    const char* passed;
  } const cases[] = {{40, "rows 16;"}, {16, "rows 16;"}, {5, "rows 5;"}, {0, ""}, {-2, ""}};
  for (const auto& c : cases) {
    log.clear();
    shell::ShowErrorList("Check", errors, c.rows, "Found:");
    EXPECT_EQ(log, std::string("pause;caption Check;errors 3;intro Found:;") + c.passed +
                       "validate;show;free;resume;")
        << c.rows;
  }
  fail = true;
  log.clear();
  EXPECT_THROW(shell::ShowErrorList("Check", errors, 0, ""), std::runtime_error);
  EXPECT_EQ(log.substr(log.size() - 17), "show;free;resume;");
  viewLog = nullptr;
}

}  // namespace
