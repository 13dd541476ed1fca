// Protects the model view desktop: its layouts go into the model and come back (frames, splitter tree, active and maximised view, per-view visibility), a damaged stored layout ends in one default view without touching the rest of the model, and the desktop's own broadcasts, update bracket and undo steps behave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/background/LayerListFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PartEdits.h"
#include "ui/views/tests/ResultFileFixture.h"
#include "platform/gl/GlContext.h"
#include "ui/views/InfoList.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewGenerator.h"
#include "ui/views/ViewLayouts.h"
#include "ui/views/Views.h"
#include "results/texts/TextContext.h"

namespace {

// Context numbers given to ShowExceptionMessageProc. It stands outside the fixture because the
// lambda that fills it captures nothing; SetUp empties it, so a test sees only what came up in its
// own run.
std::vector<int32_t> exceptionTexts;

// The stand-in for the main window: a form that carries the desktop.
class ModelDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    exceptionTexts.clear();
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    ShowExceptionMessageProc = [](int32_t context, const std::string&) { exceptionTexts.push_back(context); };
    CreateTaskManager();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 804, 604);
    desktop = NewDesktop(form);
    form->Show();
    Application->ProcessMessages();
  }
  // No test frees the desktop built in SetUp itself: it was created with the form as its host and
  // goes with the form. ModelDesktopShell is emptied because some tests put lambdas there that
  // refer to their own local variables, and these must not be called from a later test.
  void TearDown() override {
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    ShowExceptionMessageProc = nullptr;
    ModelDesktopShell = TModelDesktopShell{};
  }
  // Static and given its host, so that a test can put a second desktop, with a model of its own,
  // on another form.
  static TModellViewDesktop* NewDesktop(TForm* host) {
    auto* d = new TModellViewDesktop(host, host);
    d->Create();
    return d;
  }
  TKorvDataBase& Db() const { return *desktop->Database; }
  // Each call makes a new store object over the desktop's own model. What a test writes through
  // one is therefore what the desktop reads at its next restore.
  TViewLayoutStore Store() const { return TViewLayoutStore(Db()); }

  // A | (B over C): three views, two splitters.
  void ThreePanels() {
    // The second split works on view 2, which the first one has just made, so the order of the two
    // calls decides the tree. A failed ASSERT here leaves only this helper; the calling test goes
    // on.
    desktop->SplitVertical(1, 0.4);
    desktop->SplitHorizontal(2, 0.5);
    ASSERT_EQ(desktop->ViewCount(), 3);
    ASSERT_EQ(desktop->SplitterCount(), 2);
  }
  // The geometry that a restore has to bring back. The defaulted comparison takes the floats as
  // they are, without a tolerance, so a frame that comes back slightly rounded counts as
  // different.
  struct TShape {
    std::vector<std::vector<float>> frames;
    std::vector<int32_t> panelSplitters;
    std::vector<std::vector<float>> splitters;
    int32_t active = 0;
    bool operator==(const TShape&) const = default;
  };
  // The count is compared with n itself, so this fits only a model that has no parts yet.
  void AddParts(int n) {
    for (int i = 1; i <= n; ++i) Db().Parts().AddNamedPart("Part " + std::to_string(i), {});
    ASSERT_EQ(Db().Parts().Count(), n);
  }
  // Panels and splitters are numbered from 1, and the rows are collected in that order. A restore
  // that gives the same picture with the panels numbered differently therefore does not compare
  // equal.
  TShape Shape() const {
    TShape s;
    for (int32_t i = 1; i <= desktop->ViewCount(); ++i) {
      const TTaskPanel* p = desktop->GetPanel(i);
      s.frames.push_back({p->Frame[0], p->Frame[1], p->Frame[2], p->Frame[3]});
      s.panelSplitters.push_back(p->SplitterIndex);
    }
    for (int32_t i = 1; i <= desktop->SplitterCount(); ++i) {
      const TSplitPanel* t = desktop->GetSplitter(i);
      // One row per splitter: direction as 1 or 0, position, start, length and parent number. The
      // parent is turned into a float only to fit the row; small whole numbers stay exact.
      s.splitters.push_back({t->Vertical ? 1.0f : 0.0f, t->Position, t->Start, t->Length, float(t->ParentSplitter)});
    }
    s.active = desktop->GetActiveIndex();
    return s;
  }

  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
};

}  // namespace

TEST_F(ModelDesktop, StartsWithOneDefaultViewAndAnswersOnlyForItsViews) {
  EXPECT_EQ(desktop->ViewCount(), 1);
  EXPECT_EQ(desktop->GetLayoutIndex(), 1);
  ASSERT_NE(desktop->ActiveView(), nullptr);
  EXPECT_EQ(desktop->View(1), desktop->ActiveView());
  // Numbers outside 1 to ViewCount give a null pointer instead of the nearest view: with one view,
  // both 0 and 2 do.
  EXPECT_EQ(desktop->View(0), nullptr);
  EXPECT_EQ(desktop->View(2), nullptr);
  EXPECT_EQ(desktop->ActiveView()->DrawModel(), &Db());
  desktop->ClearPanels();
  EXPECT_EQ(desktop->ActiveView(), nullptr);
  // With no panels left there is no layout shown either, which the index tells by 0.
  EXPECT_EQ(desktop->GetLayoutIndex(), 0);
}

TEST_F(ModelDesktop, LayoutIsWrittenOnceAndComesBackAsItWas) {
  ThreePanels();
  // Each view gets a different change from its default, so a restore that mixes up the views or
  // falls back to defaults shows up below.
  desktop->View(2)->SetViewKind(kViewXY);
  desktop->View(3)->SetSwitch(19, 1);
  desktop->Activate(3);
  const TShape saved = Shape();

  desktop->SaveLayout(1);
  desktop->SaveLayout(1);  // the same counts: the same records again
  EXPECT_EQ(Store().LayoutCount(), 1);
  EXPECT_EQ(Store().Views().Count(), 3);
  EXPECT_EQ(Store().Splitters().Count(), 2);
  EXPECT_EQ(desktop->GetStoredViewCount(1), 3);

  // Reset drops the three panels but leaves the stored records alone. Whatever RestoreLayout
  // brings back after it can only come from the model.
  desktop->Reset();
  ASSERT_EQ(desktop->ViewCount(), 1);
  desktop->RestoreLayout(1);
  EXPECT_EQ(Shape(), saved);
  EXPECT_EQ(desktop->View(2)->GetViewKind(), kViewXY);
  EXPECT_EQ(desktop->View(3)->GetSwitch(19), 1);
  EXPECT_EQ(desktop->GetLayoutIndex(), 1);
}

TEST_F(ModelDesktop, MaximisedViewIsMaximisedAgain) {
  ThreePanels();
  desktop->Maximize(2);
  desktop->SaveLayout(1);
  desktop->Reset();
  desktop->RestoreLayout(1);
  Application->ProcessMessages();
  EXPECT_EQ(desktop->MaximizedIndex, 2);
  // Its stored frame is its normal one, not the whole desktop.
  TViewStateRec r;
  desktop->ReadStoredView(1, 2, r);
  // View 2 lies to the right of the split at 0.4, so its normal width is about 0.6 of the desktop.
  // Had the maximised frame been stored, the width would be 1.
  EXPECT_LT(r.Rect[2] - r.Rect[0], 0.9f);
}

TEST_F(ModelDesktop, ResavingWithOtherCountsMovesTheRecordsToTheEnd) {
  ThreePanels();
  desktop->SaveLayout(1);
  desktop->SaveLayout(2);
  TLayoutRec second;
  ASSERT_TRUE(Store().ReadLayout(2, second));
  // Layout 1 holds view records 1 to 3 and splitter records 1 and 2, so layout 2 begins right
  // behind them, at view 4 and splitter 3.
  EXPECT_EQ(second.FirstView, 4);
  EXPECT_EQ(second.FirstSplitter, 3);

  desktop->ClosePanel(3, true, true);
  ASSERT_EQ(desktop->ViewCount(), 2);
  // Two views and one splitter no longer fit the old place of layout 1. Its records are taken out,
  // layout 2 slides down to views 1 to 3 and splitters 1 and 2, and layout 1 is appended as views
  // 4 and 5 and splitter 3. The FirstView and FirstSplitter of both layouts must follow, or each
  // would read the other's records.
  desktop->SaveLayout(1);
  TLayoutRec first;
  ASSERT_TRUE(Store().ReadLayout(1, first));
  ASSERT_TRUE(Store().ReadLayout(2, second));
  EXPECT_EQ(second.FirstView, 1);
  EXPECT_EQ(second.FirstSplitter, 1);
  EXPECT_EQ(first.FirstView, 4);
  EXPECT_EQ(first.ViewCount, 2);
  EXPECT_EQ(first.FirstSplitter, 3);
  EXPECT_EQ(Store().Views().Count(), 5);
  EXPECT_EQ(Store().Splitters().Count(), 3);

  // Restoring both shows that the moved start numbers still lead to the right records: three views
  // for layout 2, two for layout 1.
  desktop->RestoreLayout(2);
  EXPECT_EQ(desktop->ViewCount(), 3);
  desktop->RestoreLayout(1);
  EXPECT_EQ(desktop->ViewCount(), 2);
}

TEST_F(ModelDesktop, LayoutWithoutMatchingSplittersShowsItsFirstViewAlone) {
  ThreePanels();
  desktop->SaveLayout(1);
  TLayoutRec r;
  Store().ReadLayout(1, r);
  // Every split adds one view and one splitter, so three views need two splitters. With one, the
  // tree can't be built, but this mismatch is answered quietly with the first view over the whole
  // desktop, unlike the damage cases below, which throw.
  r.SplitterCount = 1;
  Store().WriteLayout(1, r);
  desktop->RestoreLayout(1);
  ASSERT_EQ(desktop->ViewCount(), 1);
  const TTaskPanel* p = desktop->GetPanel(1);
  EXPECT_EQ(std::vector<float>(p->Frame, p->Frame + 4), (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(p->SplitterIndex, 0);

  // A layout number the model does not have: one default view of layout 1.
  desktop->SetLayoutIndex(9);
  desktop->RestoreLayout(9);
  EXPECT_EQ(desktop->ViewCount(), 1);
  EXPECT_EQ(desktop->GetLayoutIndex(), 1);
}

TEST_F(ModelDesktop, StoredViewsFollowWhatTheModelNoLongerHas) {
  desktop->SaveLayout(1);
  TViewStateRec r;
  desktop->ReadStoredView(1, 1, r);
  // The model is empty, so it has neither parts nor sections. The stored record still asks for
  // both, and the restore has to turn the switch off and fall back to display kind 1.
  r.Switches[swPartsDisplay - 1] = 1;
  r.DisplayKind = 4;  // sections
  desktop->WriteStoredView(1, 1, r);
  desktop->RestoreLayout(1);
  EXPECT_EQ(desktop->View(1)->GetSwitch(swPartsDisplay), 0);
  EXPECT_EQ(desktop->View(1)->DisplayKind, 1);

  // Layout 1 has a single view, so view 2 does not exist. The record still holds the values of the
  // first view at this point, and the check over all its bytes shows that a failed read clears it
  // completely.
  desktop->ReadStoredView(1, 2, r);
  EXPECT_TRUE(std::all_of(reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + sizeof r,
                          [](uint8_t b) { return b == 0; }));
  desktop->ReadStoredView(7, 1, r);
  EXPECT_EQ(r.SplitIndex, 0);
  EXPECT_EQ(r.Rect[2], 0.0f);
}

TEST_F(ModelDesktop, VisibilityOfEachViewIsStoredAndAShortStoreShowsEverything) {
  AddParts(2);
  ThreePanels();
  desktop->View(1)->PartsShown.SetValue(1, false);
  desktop->View(1)->PartsShown.SetValue(2, true);
  desktop->View(3)->PartsShown.SetValue(1, true);
  desktop->View(3)->PartsShown.SetValue(2, false);
  desktop->SaveLayout(1);
  // Three views with two parts each give six flags in one row: view 1 has entries 1 and 2, view 2
  // has 3 and 4, view 3 has 5 and 6.
  EXPECT_EQ(Store().Block(lbPartsShown).Count(), 6);

  desktop->RestoreLayout(1);
  EXPECT_FALSE(desktop->View(1)->PartsShown.GetValue(1));
  EXPECT_TRUE(desktop->View(1)->PartsShown.GetValue(2));
  EXPECT_FALSE(desktop->View(3)->PartsShown.GetValue(2));

  // The block store holds the first view's block only: the others show all.
  Store().Block(lbPartsShown).DeleteRange(3, 4);
  desktop->RestoreLayout(1);
  EXPECT_FALSE(desktop->View(1)->PartsShown.GetValue(1));
  EXPECT_TRUE(desktop->View(3)->PartsShown.GetValue(1));
  EXPECT_TRUE(desktop->View(3)->PartsShown.GetValue(2));
  // The missing flags are filled up to the number of parts, not left out, so the view can be asked
  // about each part.
  EXPECT_EQ(desktop->View(3)->PartsShown.Count(), 2);
}

// Damaged layouts, each made from a good three-view layout: the restore
// throws, and the desktop holds one default view of layout 1.
struct TDamage {
  // A label for whoever reads the table. The names of the running tests come from the position in
  // the table instead, as Case0, Case1 and so on.
  const char* what;
  // Changes the stored records in place. As a plain function pointer it accepts only lambdas that
  // capture nothing.
  void (*damage)(TViewLayoutStore& s);
};

class DamagedLayout : public ModelDesktop, public ::testing::WithParamInterface<TDamage> {};

// The damage goes in between a good save and the restore, so the one edited value is what makes
// the restore fail. The exception must leave the desktop already usable: the default view is in
// place when the caller catches it.
TEST_P(DamagedLayout, EndsInOneDefaultView) {
  ThreePanels();
  desktop->SaveLayout(1);
  TViewLayoutStore s = Store();
  GetParam().damage(s);
  EXPECT_THROW(desktop->RestoreLayout(1), ELayoutDamaged);
  EXPECT_EQ(desktop->ViewCount(), 1);
  EXPECT_EQ(desktop->SplitterCount(), 0);
  EXPECT_EQ(desktop->GetLayoutIndex(), 1);
}

namespace {
// Reads record k, lets edit change it and writes it back, so the other fields keep their good
// values. k counts in the whole store; with only layout 1 saved, it is also the splitter's number
// within the layout.
void EditSplitter(TViewLayoutStore& s, int64_t k, void (*edit)(TSplitterRec& r)) {
  TSplitterRec r;
  s.ReadSplitter(k, r);
  edit(r);
  s.WriteSplitter(k, r);
}
void EditLayout(TViewLayoutStore& s, void (*edit)(TLayoutRec& r)) {
  TLayoutRec r;
  s.ReadLayout(1, r);
  edit(r);
  s.WriteLayout(1, r);
}
void EditView(TViewLayoutStore& s, int64_t k, void (*edit)(TViewStateRec& r)) {
  TViewStateRec r;
  s.ReadView(k, r);
  edit(r);
  s.WriteView(k, r);
}
}  // namespace

// Each case breaks one rule of a stored layout. For the splitter tree, a parent is 0 or the number
// of an earlier splitter: with splitters 1 and 2, parent 2 is wrong for both of them, and so is
// -1. This order is what rules out circles in the tree.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLayout,
    ::testing::Values(
        TDamage{"splitter is its own parent",
                [](TViewLayoutStore& s) { EditSplitter(s, 2, [](TSplitterRec& r) { r.ParentSplitter = 2; }); }},
        TDamage{"splitter's parent comes later",
                [](TViewLayoutStore& s) { EditSplitter(s, 1, [](TSplitterRec& r) { r.ParentSplitter = 2; }); }},
        TDamage{"negative parent",
                [](TViewLayoutStore& s) { EditSplitter(s, 1, [](TSplitterRec& r) { r.ParentSplitter = -1; }); }},
        TDamage{"NaN position",
                [](TViewLayoutStore& s) {
                  // Comparisons with NaN are false, so a range check that only asks whether the
                  // value is too small or too large would let it pass.
                  EditSplitter(s, 1, [](TSplitterRec& r) { r.Position = std::numeric_limits<float>::quiet_NaN(); });
                }},
        TDamage{"view names a splitter past the layout's",
                [](TViewLayoutStore& s) { EditView(s, 3, [](TViewStateRec& r) { r.SplitIndex = 9; }); }},
        TDamage{"views run past the view records",
                [](TViewLayoutStore& s) {
                  // Three views from record 2 on would need records 2 to 4, and the store has only
                  // three. The splitter count stays at 2, which fits three views, so the layout is
                  // not taken for the mismatch that is answered without an exception.
                  EditLayout(s, [](TLayoutRec& r) {
                    r.FirstView = 2;
                    r.ViewCount = 3;
                    r.SplitterCount = 2;
                  });
                }},
        TDamage{"splitters run past the splitter records",
                [](TViewLayoutStore& s) { EditLayout(s, [](TLayoutRec& r) { r.FirstSplitter = 2; }); }},
        TDamage{"views cover too little of the desktop",
                [](TViewLayoutStore& s) {
                  // Each view shrinks to 0.05 by 0.05, which is 0.0025 of the desktop; the three
                  // together cover 0.0075. Every frame is valid by itself, only their sum gives
                  // the damage away.
                  for (int64_t k = 1; k <= 3; ++k)
                    EditView(s, k, [](TViewStateRec& r) {
                      r.Rect[2] = r.Rect[0] + 0.05f;
                      r.Rect[3] = r.Rect[1] + 0.05f;
                    });
                }}),
    [](const ::testing::TestParamInfo<TDamage>& info) { return "Case" + std::to_string(info.index); });

namespace {
// The bytes of one block of a packed file, or an empty string when its size is zero or negative.
// Clamping the size first matters: a negative number turned into size_t would ask for a huge
// string.
std::string Block(const std::string& file, uint16_t id) {
  TPackedFile f;
  f.CreateOpenRead(file, 0, 0);
  std::string bytes(size_t(std::max<int64_t>(0, f.GetBlockSize(id))), '\0');
  if (!bytes.empty()) f.ReadBlock(id, bytes.data(), int32_t(bytes.size()));
  return bytes;
}
}  // namespace

TEST_F(ModelDesktop, ModelFileKeepsTwoLayoutsAndADamagedOneLosesNothingElse) {
  ScratchFolder folder;
  fixture::BuildGrid(Db(), 3, 3);
  ThreePanels();
  desktop->SaveLayout(1);  // a layout the desktop will not show
  desktop->Reset();
  // Layout 2 is split differently from layout 1, with two views instead of three, so the reader
  // can't mistake one for the other. It is not saved by hand: saving the model has to write the
  // layout being shown.
  desktop->SplitVertical(1, 0.3);
  desktop->SetLayoutIndex(2);
  const std::vector<std::vector<float>> frames = Shape().frames;
  ASSERT_TRUE(Db().Save(folder.File("two"), false));
  const int64_t nodes = Db().NodeCount();

  // A second desktop with its own model opens the file, so nothing left in the memory of the first
  // one can help it. TearDown does not know this form, which is why the test frees it at its end.
  auto* other = new TForm(nullptr);
  other->SetBounds(30, 30, 804, 604);
  TModellViewDesktop* reader = NewDesktop(other);
  ASSERT_TRUE(reader->Database->Open(folder.File("two.kvs"), false));
  EXPECT_EQ(reader->GetLayoutIndex(), 2);
  ASSERT_EQ(reader->ViewCount(), 2);
  for (int32_t i = 1; i <= 2; ++i) {
    const TTaskPanel* p = reader->GetPanel(i);
    EXPECT_EQ(std::vector<float>(p->Frame, p->Frame + 4), frames[size_t(i - 1)]) << i;
  }
  EXPECT_EQ(reader->GetStoredViewCount(1), 3);
  EXPECT_EQ(reader->Database->NodeCount(), nodes);
  // Opening builds the panels anew, but that must not count as a change of the layout by the user.
  EXPECT_FALSE(reader->LayoutChanged);
  EXPECT_TRUE(exceptionTexts.empty());
  // Saved again unchanged, the view stores are the same bytes.
  ASSERT_TRUE(reader->Database->Save(folder.File("again"), false));
  // Compares the raw bytes block by block. A block that is empty in both files also counts as
  // equal.
  for (uint16_t id : {303, 304, 616, 456, 403, 404, 479, 612, 613, 614, 615})
    EXPECT_EQ(Block(folder.File("two.kvs"), id), Block(folder.File("again.kvs"), id)) << id;

  // In a copy, the shown layout's splitter becomes its own parent.
  std::filesystem::copy_file(folder.File("two.kvs"), folder.File("three.kvs"));
  {
    // The block is read before the file is opened for writing, and the inner scope closes the file
    // again before the model opens it. The three records are the two splitters of layout 1
    // followed by the only one of layout 2.
    std::string splitters = Block(folder.File("three.kvs"), 304);
    TPackedFile f;
    f.CreateOpen(folder.File("three.kvs"), 0, 0);
    ASSERT_EQ(splitters.size(), 3 * sizeof(TSplitterRec));
    const int32_t self = 1;
    // Skipping two records reaches the splitter of layout 2, the layout shown. Parent numbers
    // count within the layout, so for its first splitter the value 1 means itself, although it is
    // record 3 in the store.
    std::memcpy(splitters.data() + 2 * sizeof(TSplitterRec) + offsetof(TSplitterRec, ParentSplitter), &self,
                sizeof self);
    f.WriteBlock(304, splitters.data(), int32_t(splitters.size()));
    f.Flush();
  }
  // A fault of the file, said as one in the engineer's words: never as an
  // error of the program.
  const TProgramTextsOpen texts;
  // Static so that the lambda, which captures nothing, can reach it; a static keeps its content
  // between runs of the test, hence the clear.
  static std::vector<std::string> warnings;
  warnings.clear();
  ShowWarningProc = [](const std::string& text, int32_t) { warnings.push_back(text); };
  ASSERT_TRUE(reader->Database->Open(folder.File("three.kvs"), false));
  ShowWarningProc = [](const std::string&, int32_t) {};
  EXPECT_TRUE(exceptionTexts.empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], ProgramText(kTextLayoutNotRestored) + "|" + ProgramText(kTextLayoutDamaged));
  // The comparison above would also hold if both texts came back empty, so some of the real words
  // are looked for as well.
  EXPECT_NE(warnings[0].find("views stored in the model file is damaged"), std::string::npos) << warnings[0];
  EXPECT_EQ(reader->ViewCount(), 1);
  EXPECT_EQ(reader->Database->NodeCount(), nodes);
  // Only the damaged layout is given up: the nodes are all there, and layout 1, which was not
  // shown, still has its three views.
  EXPECT_EQ(reader->GetStoredViewCount(1), 3);
  other->Free();
}

TEST_F(ModelDesktop, ViewUpdateAppliesSavedSetsOnlyToTheSameViews) {
  desktop->SplitVertical(1, 0.5);
  // A mask with all bits set clears every pending change, so what is found later was put there by
  // the next lines.
  desktop->ValidateAllViews(TViewChangeSet::FromMask(~uint64_t(0)));
  desktop->View(2)->Invalidate({vcPartFlags});
  // Beginning the update takes the pending changes away from the views and keeps them aside;
  // ending it gives them back, each set to the view it came from.
  desktop->BeginViewUpdate();
  EXPECT_TRUE(desktop->View(2)->Invalid.Empty());
  desktop->EndViewUpdate();
  EXPECT_TRUE(desktop->View(2)->Invalid.Has(vcPartFlags));
  EXPECT_FALSE(desktop->View(1)->Invalid.Has(vcPartFlags));

  desktop->ValidateAllViews(TViewChangeSet::FromMask(~uint64_t(0)));
  desktop->View(2)->Invalidate({vcPartFlags});
  desktop->BeginViewUpdate();
  // Splitting inside the bracket turns two views into three, so the saved sets no longer match the
  // views. They are dropped, not handed out by number, where they might reach a different view.
  desktop->SplitVertical(1, 0.5);
  desktop->ValidateAllViews(TViewChangeSet::FromMask(~uint64_t(0)));
  desktop->EndViewUpdate();
  for (int32_t i = 1; i <= desktop->ViewCount(); ++i) EXPECT_TRUE(desktop->View(i)->Invalid.Empty()) << i;
}

TEST_F(ModelDesktop, ClosingAViewIsAnUndoStepThatBringsItBack) {
  Db().UndoManager().SetDepth(21);
  desktop->SplitVertical(1, 0.5);
  const TShape two = Shape();
  // SendMessage returns only after the handler has run, so the view count can be checked at once.
  // The panel number travels in the first message parameter.
  SendMessage(desktop->Handle(), WM_TASKDESKTOP_CLOSEPANEL, 2, 0);
  ASSERT_EQ(desktop->ViewCount(), 1);
  std::string name;
  desktop->GetUndoStepName(1, name);
  EXPECT_EQ(name, ProgramText(kTextClosePanelStep));
  ASSERT_TRUE(desktop->CanUndo());
  // Switching undo off only hides the step. It is kept and can still be undone once undo is on
  // again.
  desktop->SetUndoEnabled(false);
  EXPECT_FALSE(desktop->CanUndo());
  desktop->SetUndoEnabled(true);
  desktop->UndoStep();
  EXPECT_EQ(desktop->ViewCount(), 2);
  EXPECT_EQ(Shape().frames, two.frames);
  EXPECT_TRUE(desktop->LayoutChanged);
}

TEST_F(ModelDesktop, DeletingTheLastPartSwitchesThePartsDisplayOff) {
  AddParts(2);
  desktop->SplitVertical(1, 0.5);
  desktop->SetDisplaySwitch(swPartsDisplay, 1);
  Db().Parts().DeletePart(2);
  EXPECT_EQ(desktop->View(1)->GetSwitch(swPartsDisplay), 1);
  // The flags shrink together with the parts, so they keep matching the part numbers. One part is
  // left, and the display stays on until that one goes too.
  EXPECT_EQ(desktop->View(1)->PartsShown.Count(), 1);
  Db().Parts().DeletePart(1);
  EXPECT_EQ(desktop->View(1)->GetSwitch(swPartsDisplay), 0);
  EXPECT_EQ(desktop->View(2)->GetSwitch(swPartsDisplay), 0);
}

TEST_F(ModelDesktop, SortingPartsByNameKeepsEachViewsCheckedParts) {
  for (const char* name : {"delta", "Alpha", "charlie", "Bravo"}) Db().Parts().AddNamedPart(name, {});
  desktop->SplitVertical(1, 0.5);
  // Returns names because sorting changes the part numbers; comparing numbers before and after
  // would say nothing about the parts themselves.
  auto checked = [&](int32_t view) {
    std::set<std::string> names;
    for (int64_t p = 1; p <= Db().Parts().Count(); ++p)
      if (desktop->View(view)->PartsShown.GetValue(p)) names.insert(Db().Parts().GetPartName(p));
    return names;
  };
  // View 1 has delta and charlie checked, view 2 charlie and Bravo. The sets differ, so flags
  // moved for one view only would be noticed.
  const bool first[] = {true, false, true, false}, second[] = {false, false, true, true};
  for (int64_t p = 1; p <= 4; ++p) {
    desktop->View(1)->PartsShown.SetValue(p, first[p - 1]);
    desktop->View(2)->PartsShown.SetValue(p, second[p - 1]);
  }
  const std::set<std::string> before1 = checked(1), before2 = checked(2);
  const std::vector<int64_t> order = SortPartsByName(*desktop);
  // The result lists the old numbers in the new order: Alpha was 2, Bravo 4, charlie 3 and delta
  // 1. The flags of each view have to move the same way, so delta's check goes from place 1 to
  // place 4.
  EXPECT_EQ(order, (std::vector<int64_t>{2, 4, 3, 1}));
  EXPECT_EQ(Db().Parts().GetPartName(1), "Alpha");
  EXPECT_EQ(Db().Parts().GetPartName(4), "delta");
  EXPECT_EQ(checked(1), before1);
  EXPECT_EQ(checked(2), before2);
}

TEST_F(ModelDesktop, APartMadeFromTheSelectionTakesWhatItsObjectsStandOn) {
  TKorvDataBase& db = Db();
  fixture::BuildGrid(db, 3, 2);  // nodes 1-6, two quadrilaterals, one domain
  TSupportRec line{};
  line.Kind = skLineGlobal;
  line.Ref = 1;
  db.Supports().AddSupport(line);
  TSupportRec node{};
  node.Node = 6;
  db.Supports().AddSupport(node);
  desktop->SplitVertical(1, 0.5);
  desktop->View(2)->SetSwitch(swPartsDisplay, 1);
  db.SelectAll(false);
  // Only surface 1 and the two supports are selected. The nodes and lines found in the part later
  // were not: they come from what these objects stand on.
  db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, true);
  db.Supports().SetFlag(1, kFlagsSelected, true);
  db.Supports().SetFlag(2, kFlagsSelected, true);
  const int64_t p = MakePartFromSelection(*desktop, "Floor 1 of a building with a long name");
  // The name is cut to 32 characters, which here falls in the middle of a word.
  EXPECT_EQ(Db().Parts().GetPartName(p), "Floor 1 of a building with a lon");
  TReszletAdatA m;
  db.Parts().GetMembers(p, m);
  std::map<int, std::vector<int32_t>> byKind;
  for (const TReszletAdat& a : m) byKind[a.Kind].push_back(Val(a.Index));
  TSurfaceRec r{};
  db.Surfaces().GetSurface(1, r);
  std::vector<int32_t> edges, corners;
  for (int c = 0; c < 4; ++c) {
    edges.push_back(Val(r.Edges[c]));  // packed fields: read by value
    corners.push_back(Val(r.Corners[c]));
  }
  edges.push_back(1);  // the supported line
  corners.push_back(6);  // the supported node
  // The supported line or node may already belong to the surface, and the part holds a member only
  // once. The expected numbers are therefore sorted and freed of duplicates, which also means that
  // the part has to list each kind in ascending order.
  for (auto* v : {&edges, &corners}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  EXPECT_EQ(byKind[pmNode], corners);
  EXPECT_EQ(byKind[pmLine], edges);
  EXPECT_EQ(byKind[pmSurface], (std::vector<int32_t>{1}));
  // The domain is not selected, so it stays out of the part even though a selected surface lies in
  // the grid.
  EXPECT_TRUE(byKind[pmDomain].empty());
  EXPECT_FALSE(db.HasSelection());
  EXPECT_TRUE(db.Parts().Shown(p));
  for (int32_t v = 1; v <= 2; ++v) EXPECT_TRUE(desktop->View(v)->PartsShown.GetValue(p));
  // The view in parts mode shows the part at once, the other everything.
  EXPECT_TRUE(desktop->View(2)->IsSurfaceShown(1));
  EXPECT_FALSE(desktop->View(2)->IsSurfaceShown(2));
  EXPECT_TRUE(desktop->View(1)->IsSurfaceShown(2));
  // Selecting the members again gives the part's objects back as the selection.
  SelectPartMembers(*desktop, p);
  EXPECT_TRUE(db.Surfaces().Flags().HasFlag(1, kFlagsSelected));
  EXPECT_FALSE(db.Surfaces().Flags().HasFlag(2, kFlagsSelected));
  EXPECT_EQ(db.Nodes().SelectedCount(), int64_t(corners.size()));
}

TEST_F(ModelDesktop, PictureOfTheDesktopOrOfTheActiveView) {
  fixture::BuildGrid(Db(), 3, 3);
  desktop->SplitVertical(1, 0.5);
  desktop->Activate(2);
  const TRect c = desktop->DesktopClientRect();
  auto whole = desktop->CreateDesktopMetafile(true);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Width(), c.Width());
  EXPECT_EQ(whole->Height(), c.Height());
  EXPECT_FALSE(whole->Records().empty());

  auto active = desktop->CreateDesktopMetafile(false);
  ASSERT_NE(active, nullptr);
  // The split is in the middle, so the active view takes roughly half the width, less whatever
  // borders and splitter need. The wide limits avoid depending on these.
  EXPECT_LT(active->Width(), c.Width());
  EXPECT_GT(active->Width(), c.Width() / 4);
}

TEST_F(ModelDesktop, UndoneViewSettingsGoBackOnTheSamePanels) {
  ThreePanels();
  desktop->SaveLayout(1);
  desktop->View(2)->SetViewKind(kViewXY);
  desktop->View(2)->PartsShown.Clear();
  // Gives the existing panels their stored view settings back without rebuilding the layout. View
  // 2 was saved as XZ and then changed to XY, so XZ shows that the stored record was read.
  desktop->ReapplyLayoutViews(1);
  EXPECT_EQ(desktop->ViewCount(), 3);
  EXPECT_EQ(desktop->View(2)->GetViewKind(), kViewXZ);
  desktop->ReapplyLayoutViews(5);  // no such layout: nothing
  EXPECT_EQ(desktop->ViewCount(), 3);
}

namespace {
// Filled by a lambda that captures nothing, and emptied at the start of the test that uses it.
std::vector<std::string> shownErrors;
}  // namespace

TEST_F(ModelDesktop, DesignErrorsAreShownOnceTheComputationHasReturned) {
  const TProgramTextsOpen texts;
  shownErrors.clear();
  ShowErrorProc = [](const std::string& text) { shownErrors.push_back(text); };
  // Code 1 has no text and any other code has one, so both the silent and the visible way can be
  // tried.
  ModelDesktopShell.ErrorText = [](int32_t code, int32_t, int32_t, const std::string&) {
    return code == 1 ? std::string() : "limit exceeded " + std::to_string(code);
  };
  std::vector<std::pair<int32_t, int32_t>> lists;  // kind, errors
  ModelDesktopShell.ShowErrorList = [&](const std::string&, TDBErrorList& errors, int32_t kind, int32_t,
                                        const std::string&) { lists.emplace_back(kind, errors.Count()); };

  Db().ErrorMessage(1, 0, 0, "");  // no text: nothing shown
  // A posted message is only queued, so nothing may appear until messages are processed further
  // down.
  Db().PostErrorMessage(7, 0, 0, "");
  EXPECT_TRUE(shownErrors.empty());
  Db().Errors().AddText(300, "beam 4");
  Db().Errors().AddText(301, "beam 5");
  Db().ReportErrors(20003);
  // The model's error list is emptied before the report is shown. That the display still gets two
  // errors shows that the report does not depend on the list staying filled.
  Db().Errors().Clear();
  EXPECT_TRUE(lists.empty());
  Application->ProcessMessages();
  EXPECT_EQ(shownErrors, std::vector<std::string>{"Error|limit exceeded 7"});
  EXPECT_EQ(lists, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  EXPECT_TRUE(desktop->PendingErrors.empty());
}

TEST_F(ModelDesktop, ChangesThatMakeResultsStaleEmptyEveryViewsRanges) {
  desktop->SplitVertical(1, 0.5);
  for (int32_t kind : {27, 19}) {
    // The range is set again before each kind of change, so the second round does not see what the
    // first one left. Kind 27 brings the maximum to 0, while kind 19 must leave it at 2.
    for (int32_t i = 1; i <= 2; ++i) desktop->View(i)->ModelRanges[4] = TResultRange{-1, 2};
    Db().Changed(TDBChangeSet{kind});
    for (int32_t i = 1; i <= 2; ++i)
      EXPECT_EQ(desktop->View(i)->ModelRanges[4].Max, kind == 27 ? 0.0f : 2.0f) << kind << " view " << i;
  }
}

TEST_F(ModelDesktop, ResultDisplayBroadcastsReachEveryView) {
  fixture::BuildGrid(Db(), 2, 2);
  fixture::AddLoadCases(Db(), 3);
  fixture::WriteResultSets(Db(), 1 << 1);
  desktop->SplitVertical(1, 0.5);
  desktop->SelectResultPageAllViews(0);  // the static page: linear results, case 1
  for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(desktop->View(i)->AnalysisKind, 1) << i;
  desktop->SelectCaseAllViews(3);
  for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(desktop->View(i)->CaseId, 3) << i;
  desktop->ClearResultDisplayAllViews();
  for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(desktop->View(i)->AnalysisKind, 0) << i;
  desktop->DoStoreyInserted(1, true);
  for (int32_t i = 1; i <= 2; ++i) EXPECT_TRUE(desktop->View(i)->GetArchVisible(1, 1)) << i;
}

namespace {

// Records each single-entity redraw: which node or support, on which device,
// and whether the view's OpenGL context was current then.
struct TRecordingDrawing : TStdDrawing {
  TRecordingDrawing(TViewPanel* v) : TStdDrawing(v->GdiDevice(), v, 0), view(v) {}
  struct THit {
    int32_t entity;
    bool highlight;
    TPaintDevice* device;
    bool contextCurrent;
  };
  std::vector<THit> hits;
  bool fail = false;
  TViewPanel* view;
  // The hit is noted before the exception is thrown, so a failed redraw can still be examined.
  // Device is read at the moment of drawing, because the same drawing is used for both the OpenGL
  // and the GDI picture.
  void Record(int32_t entity, bool highlight) {
    hits.push_back({entity, highlight, Device, view->Context()->IsCurrent()});
    if (fail) throw std::runtime_error("redraw");
  }
  void DrawNode(int32_t node, bool highlight) override { Record(node, highlight); }
  void DrawSupport(int32_t support, bool highlight) override { Record(support, highlight); }
};

}  // namespace

TEST_F(ModelDesktop, HighlightsRedrawOnlyTheViewsAskedForAndReleaseTheContextAlsoOnFailure) {
  ThreePanels();
  std::vector<TRecordingDrawing*> drawings;
  for (int32_t i = 1; i <= 3; ++i) {
    TViewPanel* v = desktop->View(i);
    auto d = std::make_unique<TRecordingDrawing>(v);
    // The view takes ownership of the drawing in the next line. The plain pointer kept here is
    // good only as long as the view keeps this drawing.
    drawings.push_back(d.get());
    v->Drawing = std::move(d);
    // Making the context current once and releasing it ensures that it exists, so Context() can be
    // asked from now on, and that it is not current when the highlighting starts.
    v->MakeCurrent();
    v->ReleaseCurrent();
    ASSERT_NE(v->Context(), nullptr);
  }
  auto counts = [&] {
    std::vector<size_t> n;
    for (TRecordingDrawing* d : drawings) n.push_back(d->hits.size());
    return n;
  };
  const int32_t nodes[] = {4, 7};
  struct TCase {
    int32_t view;
    std::vector<size_t> hits;
  };
  // View 0 stands for all views, and 1 to 3 for a single one; 4 and -1 name no view and redraw
  // nothing. The second argument of HighlightNodes is the last index, not the count: 1 covers both
  // nodes, hence two hits per view.
  for (const TCase& c : {TCase{0, {2, 2, 2}}, TCase{2, {0, 2, 0}}, TCase{4, {0, 0, 0}}, TCase{-1, {0, 0, 0}}}) {
    for (TRecordingDrawing* d : drawings) d->hits.clear();
    desktop->HighlightNodes(nodes, 1, true, false, c.view);
    EXPECT_EQ(counts(), c.hits) << "view " << c.view;
  }
  // On the OpenGL picture with its context current; a highlight going off
  // with node numbers shown redraws the labels on the GDI picture too.
  TViewPanel* second = desktop->View(2);
  desktop->HighlightNodes(nodes, 0, true, false, 2);
  ASSERT_EQ(drawings[1]->hits.size(), 1u);
  EXPECT_EQ(drawings[1]->hits[0].device, second->GlDevice());
  EXPECT_TRUE(drawings[1]->hits[0].contextCurrent);
  desktop->SetDisplaySwitch(1, 1);
  drawings[1]->hits.clear();
  desktop->HighlightNodes(nodes, 0, false, false, 2);
  // The first hit is the node on the OpenGL picture, the second its label on the GDI one. By then
  // the context has been released.
  ASSERT_EQ(drawings[1]->hits.size(), 2u);
  EXPECT_EQ(drawings[1]->hits[1].device, second->GetGDIDevice());
  EXPECT_FALSE(drawings[1]->hits[1].contextCurrent);
  EXPECT_FALSE(drawings[1]->hits[1].highlight) << "labels are drawn plain";
  EXPECT_FALSE(second->Context()->IsCurrent());

  drawings[1]->fail = true;
  EXPECT_THROW(desktop->HighlightSupport(1, true, false, 2), std::runtime_error);
  // The redraw failed while the context was current, so releasing it has to happen on the way out
  // of the exception as well.
  EXPECT_TRUE(drawings[1]->hits.back().contextCurrent);
  EXPECT_FALSE(second->Context()->IsCurrent()) << "the context stays current after a failed redraw";
}

TEST_F(ModelDesktop, EveryViewsLayerFlagsFollowTheModelsLayerEvents) {
  ThreePanels();
  for (uint16_t flags : {0x01, 0x08}) {
    TLayerRec layer{};
    layer.Flags = flags;
    ASSERT_TRUE(Db().OnLayerAdded);
    // The event is raised directly, as the model would do it. The two layers carry different
    // flags, so that after the renumbering it can be told which of them is left.
    Db().OnLayerAdded(&Db().Background().Layers(), 1, layer);
  }
  TSwapLong kept;
  kept.Create();
  // One entry for each old layer, giving its new number, with 0 for a layer that is gone. Here
  // layer 1 disappears and layer 2 becomes layer 1, so the flags must move down by one place.
  kept.Add(0);
  kept.Add(1);
  Db().OnLayersRenumbered(&Db().Background().Layers(), kept);
  for (int32_t i = 1; i <= 3; ++i) {
    const TViewPanel* v = desktop->View(i);
    ASSERT_EQ(v->LayerVisible.Count(), 1) << "view " << i;
    EXPECT_FALSE(v->LayerVisible.GetValue(1));
    EXPECT_TRUE(v->LayerIdent.GetValue(1)) << "the second layer's flags stay";
  }
}

TEST_F(ModelDesktop, AnUndoneStepKeepsResultsShownOnlyOnAResultPage) {
  ThreePanels();
  int32_t page = 3;
  // The lambda refers to the local variable, so changing page below changes the answer without
  // setting the hook again.
  ModelDesktopShell.WorkPage = [&page] { return page; };
  for (int32_t i = 1; i <= 3; ++i) desktop->View(i)->AnalysisKind = 1;
  const TUndoStepRec step{};
  desktop->DoAfterRestore(step);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(desktop->View(i)->AnalysisKind, 1) << "view " << i;
  page = 0;
  desktop->DoAfterRestore(step);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(desktop->View(i)->AnalysisKind, 0) << "view " << i;
}

TEST_F(ModelDesktop, RestoredEntitiesComeBackUnselectedAndSelectionClearsOnlyWhenThereIsOne) {
  fixture::BuildGrid(Db(), 2, 2);
  Db().SelectAll(true);
  TUndoStepRec step{};
  step.Mask = 0x0020;  // background only: the selection stays
  desktop->DoAfterRestore(step);
  EXPECT_TRUE(Db().HasSelection());
  // This mask covers restored entities, so the selection has to go, unlike with the mask before.
  step.Mask = 0x0004;
  desktop->DoAfterRestore(step);
  EXPECT_FALSE(Db().HasSelection());
  EXPECT_TRUE(Db().Nodes().HasFlag(1, 0x2000));
  // Pending changes are emptied first, so a repaint found afterwards can only come from the call
  // under test.
  desktop->View(1)->Invalid = TViewChangeSet{};
  desktop->ClearSelection(true);  // nothing selected: no redraw
  EXPECT_FALSE(desktop->View(1)->Invalid.Has(vcRepaint));
  Db().SelectAll(true);
  desktop->ClearSelection(true);
  EXPECT_FALSE(Db().HasSelection());
  EXPECT_TRUE(desktop->View(1)->Invalid.Has(vcRepaint));
}

namespace {
// Notes the background geometry's drawing colour while the view is drawn.
struct TColourProbe : TStdDrawing {
  TColourProbe(TViewPanel* v, TGeomList& background) : TStdDrawing(v->GdiDevice(), v, 0), bg(background) {}
  TGeomList& bg;
  int32_t seen = -1;
  // The colour must be caught during the drawing, since it is put back afterwards. The start value
  // -1 matches none of the expected colours, so a drawing that never happens fails the test too.
  void Paint(uint32_t) override { seen = bg.DefaultColor; }
};
}  // namespace

TEST_F(ModelDesktop, PictureDrawsTheBackgroundInTheColourThatShowsOnItsBackground) {
  TViewPanel* v = desktop->View(1);
  auto probe = std::make_unique<TColourProbe>(v, Db().Background());
  TColourProbe* p = probe.get();
  v->Drawing = std::move(probe);
  Db().Background().DefaultColor = 0x123456;
  TGDIPaintDevice& device = *v->GdiDevice();
  const TColor clear = device.ClearColor;
  // The two middle cases mark the border: grey 0x80 still counts as dark and gets white, 0x81
  // counts as light and gets black.
  for (auto [background, drawn] : {std::pair{TColor(clBlack), 0xFFFFFF}, {TColor(0x808080), 0xFFFFFF},
                                   {TColor(0x818181), 0}, {TColor(clWhite), 0}}) {
    device.ClearColor = background;
    desktop->Generator().DrawPanel(1, device);
    EXPECT_EQ(p->seen, drawn) << std::hex << background;
    EXPECT_EQ(Db().Background().DefaultColor, 0x123456) << "the colour is put back";
  }
  device.ClearColor = clear;
}

TEST_F(ModelDesktop, HeldAbortKeysStopADrawingOnlyInTheActiveViewAndTheRightButtonOnAnyView) {
  ThreePanels();
  desktop->Activate(2);
  desktop->View(2)->SetFocus();
  Application->ProcessMessages();
  // The Esc case below depends on the active view having the focus, so the test stops here if it
  // could not be set.
  ASSERT_TRUE(desktop->View(2)->Focused());
  const TViewPanel* third = desktop->View(3);
  const TPoint onThird = third->ClientToScreen(Point(third->Width() / 2, third->Height() / 2));
  // A point up and to the left of the desktop, over none of its views. Esc has to work from there
  // too, while the right button must not.
  const TPoint outside = desktop->ClientToScreen(Point(-40, -40));
  struct TCase {
    THeldInput held;
    bool stops;
  };
  const TCase cases[] = {
      {{true, 0, outside.x, outside.y}, true},                // Esc in the focused active view
      {{false, 0, onThird.x, onThird.y}, false},              // nothing held
      {{false, uint32_t(MK_RBUTTON), onThird.x, onThird.y}, true},
      {{false, uint32_t(MK_LBUTTON), onThird.x, onThird.y}, false},
      {{false, uint32_t(MK_RBUTTON), outside.x, outside.y}, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(desktop->AbortByInput(c.held), c.stops)
        << c.held.AbortKey << " " << c.held.Buttons << " at " << c.held.X << "," << c.held.Y;
}

TEST_F(ModelDesktop, ALongDrawingStopsForAKeyWaitingAndTheKeyIsStillDelivered) {
  fixture::BuildGrid(Db(), 24, 24, false);
  desktop->SplitVertical(1, 0.5);
  TViewPanel* first = desktop->View(1);
  TViewPanel* second = desktop->View(2);
  first->Invalidate({vcFlagSizes, vcPositions});
  first->FitView(false, false);
  // The second view waits for a repaint with vcSuspended cleared, so finding it set at the end
  // shows that it came during the steps that follow.
  second->Validate({vcRepaint, vcRedrawGL, vcRepaint2, vcSuspended});
  second->Invalidate({vcRepaint});
  // Posted but not yet processed: the key sits in the queue while the view is drawn, and the
  // drawing can only notice it by looking there.
  ASSERT_TRUE(Application->Post(first->Handle(), WM_KEYDOWN, VK_ESCAPE, 0));
  first->MarkInvalid(kGLAll);
  first->PaintGL();
  ASSERT_NE(first->Drawing, nullptr);
  EXPECT_TRUE(first->Drawing->Aborted);
  EXPECT_TRUE(second->Invalid.Has(vcSuspended)) << "the view waiting for its redraw stays as it is";
  EXPECT_TRUE(PeekMessagePending(WM_KEYDOWN)) << "looking took nothing away";
  Application->ProcessMessages();
  EXPECT_FALSE(PeekMessagePending(WM_KEYDOWN));
}

TEST_F(ModelDesktop, InfoPanelsAreRefreshedEachForItsOwnView) {
  ThreePanels();
  desktop->View(2)->AnalysisKind = 1;  // a title line for the analysis
  desktop->RefreshInfoPanels();
  std::vector<int32_t> lines;
  for (int32_t i = 1; i <= 3; ++i) lines.push_back(desktop->View(i)->InfoPanel->LineCount());
  // View 1 serves as the measure, so the test does not depend on how many lines a panel normally
  // has.
  EXPECT_EQ(lines[1], lines[0] + 1);
  EXPECT_EQ(lines[2], lines[0]);
}

// The entity and result texts read the result state of the active view of
// the desktop, and bring only its data up to date.
TEST_F(ModelDesktop, TheTextsReadTheActiveViewsResultState) {
  fixture::BuildGrid(Db(), 2, 2);
  fixture::AddLoadCases(Db(), 3);
  fixture::WriteResultSets(Db(), 1 << 1);
  desktop->SplitVertical(1, 0.5);
  desktop->SelectResultPageAllViews(0);
  desktop->SelectCaseAllViews(2);
  for (int32_t i = 1; i <= 2; ++i) {
    // The components become 9 and 10 and the display kinds 1 and 2, while analysis and case are
    // the same in both views. These two fields tell from which view the texts were read.
    desktop->View(i)->Component = 8 + i;
    desktop->View(i)->DisplayKind = uint8_t(i);
  }
  TTextContext* texts = TextContext();
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->Model(), &Db());
  for (int32_t active : {1, 2}) {
    desktop->Activate(active);
    ASSERT_EQ(desktop->ActiveView(), desktop->View(active));
    const TTextViewState s = texts->ViewState();
    EXPECT_EQ(s.AnalysisKind, 1);
    EXPECT_EQ(s.CaseId, 2);
    EXPECT_EQ(s.Component, 8 + active);
    EXPECT_EQ(s.DisplayKind, active);
    EXPECT_TRUE(texts->IsLineShown(1));
    EXPECT_TRUE(texts->IsSurfaceShown(1));
    // A repaint may already be pending here, so only one that was not there before the call counts
    // against it.
    const TViewChangeSet before = desktop->View(active)->Invalid;
    texts->UpdateResultData(15);
    EXPECT_FALSE(desktop->View(active)->Invalid.Has(vcRepaint) && !before.Has(vcRepaint));
  }
}
