// An engineer's seismic load from the main window: a vibration run of six
// modes, the seismic command on the load page with the dialog's OK, a linear
// run, save and reopen: the modal cases and their results are there. A
// generation the user refuses deletes the modal cases and says so, and the
// undo brings them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/SeismicBlock.h"
#include "platform/vcl/Pages.h"
#include "results/store/KvEredmFile.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/frFoldre.h"
#include "ui/main/tests/SeismicCaseUse.h"
#include "ui/main/tests/SlabFrameWindow.h"

namespace {

constexpr int32_t kSeismicUseModes = 6;

class SeismicUse : public SlabFrameWindow {
 protected:
  void SetUp() override {
    SlabFrameWindow::SetUp();
    // Six modes of the first-order vibration.
    AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& params) {
      const uint8_t kind = params.Type;
      params = SlabFrameRunParams(kind);
      if (kind == 2) std::memcpy(reinterpret_cast<uint8_t*>(&params) + 9, &kSeismicUseModes, 4);
      return true;
    };
  }
  // The dialog answered with OK (after prepare has set it).
  void Seismic(const std::function<void(TfrmFoldrenges&)>& prepare) {
    const auto saveYes = [](TForm& f) { return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrCancel); };
    responder_.OnShowModal = AnswerSeismicDialog(prepare, saveYes);
    Run("acFoldreng");
    responder_.OnShowModal = saveYes;
  }
  int32_t ModalCases() const { return Db().LoadCases().ModalCaseCount(); }
};

}  // namespace

TEST_F(SeismicUse, ModalCasesAreMadeAnalysedSavedAndReopened) {
  // The Romanian code; the pair EQ+ / EQ- after the three cases.
  ASSERT_EQ(AddSeismicUsePair(Db()), 4);
  Run("acRezgesI");
  ASSERT_EQ(Db().ResultFile()->GetBlockRecordCount(rblk::kVibrationIModes, rblk::kVibrationModeBytes), kSeismicUseModes);

  // The load page with the seismic case in the view.
  ShowLoadCaseInView(*window_, 4);
  Seismic([](TfrmFoldrenges&) {});
  ASSERT_EQ(ModalCases(), kSeismicUseModes);
  EXPECT_EQ(Db().LoadCases().CaseName(6), "EQ01");
  EXPECT_EQ(Db().LoadCases().CaseName(11), "EQ06");
  TTeherEsetRec eq{};
  Db().LoadCases().GetLoadCase(5, eq);
  EXPECT_EQ(seismic::Int(eq.TypeData, seismic::kModeCount), kSeismicUseModes);
  float largest = 0;
  for (int64_t i = 1; i <= Db().Loads().Count(); ++i) {
    TTeherRec r;
    Db().Loads().GetLoad(i, r);
    if (r.Case >= 6)
      for (int a = 0; a < 2; ++a) largest = std::max(largest, std::fabs(LoadSingle(r, 9 + 4 * a)));
  }
  EXPECT_GT(largest, 0.0f);

  // Refused: a wave speed so slow that the code's question comes, answered
  // no. The modal cases go and a message says so; undo brings them back.
  AskYesNoProc = [](const std::string&, int32_t) { return false; };
  ShownWindowBoxes().clear();
  Seismic([](TfrmFoldrenges& d) { d.lmVe->SetValueExt(0.001); });
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  EXPECT_EQ(ModalCases(), 0);
  bool said = false;
  for (const std::string& box : ShownWindowBoxes()) said = said || box.find(ProgramText(13503)) != std::string::npos;
  EXPECT_TRUE(said);
  window_->UpdateAllActions();
  window_->Action("acUndo")->Execute();
  EXPECT_EQ(ModalCases(), kSeismicUseModes);

  // The linear run combines the modal results into the seismic pair.
  Run("acStatikaI");
  const int32_t cases = int32_t(Db().LoadCases().Count());
  const int32_t nodes = int32_t(Db().Nodes().Count());
  // The cases' results, then the user combination's.
  const int32_t stored = cases + 1;
  ASSERT_EQ(Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements), stored * nodes * 24);
  auto displacement = [&](int32_t c, int32_t node, int k) { return StoredNodeDisplacement(Db(), c, node, k); };
  bool moved = false;
  for (int32_t node = 1; node <= nodes; ++node)
    for (int k = 0; k < 6; ++k) {
      EXPECT_GE(displacement(4, node, k), 0.0f);
      EXPECT_EQ(displacement(5, node, k), -displacement(4, node, k));
      moved = moved || displacement(4, node, k) > 0;
    }
  EXPECT_TRUE(moved);

  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  Open();
  EXPECT_EQ(ModalCases(), kSeismicUseModes);
  EXPECT_EQ(Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements), stored * nodes * 24);
  bool kept = false;
  for (int32_t node = 1; node <= nodes; ++node) kept = kept || displacement(4, node, 0) > 0 || displacement(4, node, 1) > 0;
  EXPECT_TRUE(kept);
}
