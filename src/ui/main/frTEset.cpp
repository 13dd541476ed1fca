/*
 * Runs the load case and load group dialog over a TLoadCaseEditor that is created in FormCreate
 * and receives the changes. The tree holds groups as roots and cases as their children, each node
 * carrying its number. A command changes the editor, rebuilds the tree and selects a node, and the
 * selection refills the group combo and the factor panel. The showing_ flag marks such refills so
 * that change handlers do not write the values back. OK informs the caller's views and commits,
 * and closing with another result cancels the editor.
 */
#include "ui/main/frTEset.h"

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "ui/main/MessageBoxes.h"
#include "ui/main/frTEMas.h"

namespace {

// Private messages the form posts to itself, so that the work starts after the current tree or
// button event has returned. WndProc handles both.
constexpr UINT WM_KV_RESELECT = WM_USER + 601;
constexpr UINT WM_KV_STARTRENAME = WM_USER + 602;
constexpr int32_t kRatioQuantity = 63;
constexpr int32_t kTextStep = 38;
constexpr int32_t kTextRename = 14421;
// The automatically generated combinations go with the case.
constexpr const char* kGeneratedLine = "(Figyelem : az automatikusan generalt teherkombinaciok torolodnek)";
// Indexed by the item position in coPsi, so the order must match the three texts added in
// FormShow: item 1 stands for 0.5.
constexpr double kDutchPsi[3] = {0.4, 0.5, 0.8};

// A text without arguments bypasses Format. The default branch reads two arguments, so a longer
// list is cut to its first two.
std::string Fill(int32_t id, const std::vector<std::string>& args) {
  const std::string f = ProgramText(id);
  switch (args.size()) {
    case 0:
      return f;
    case 1:
      return Format(f, args[0]);
    default:
      return Format(f, args[0], args[1]);
  }
}

// Tree node data: a case number on a case node, the group number on a root.
void* NodeData(int32_t n) { return reinterpret_cast<void*>(intptr_t(n)); }
// A null node gives 0, the same number as the root for cases without a group. Callers that must
// tell the two apart check the node first.
int32_t DataOf(const TTreeNode* n) { return n ? int32_t(reinterpret_cast<intptr_t>(n->Data)) : 0; }
// Combo items carry plain integers in their object slot. These pointers are not real objects and
// must not be dereferenced; ObjectInt turns them back.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectInt(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

// The parent is where the control is drawn, the owner is what frees it. Here the form owns the
// controls even when they sit in a group box or panel.
template <class T>
T* Make(TWinControl* parent, TComponent* owner, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

// The controls are made here but the editor is not: editor_ stays empty until OnCreate runs
// FormCreate. Code added to the constructor must not use it.
TfrmTehereset::TfrmTehereset(TComponent* AOwner, TKorvDataBase& db, TLoadCaseViews views)
    : TfrmDefault(AOwner), db_(db), views_(std::move(views)) {
  SetName("frmTehereset");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientWidth(640);
  SetClientHeight(440);
  MakeControls();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) {
    TfrmDefault::FormClose(s, a);
    // Whatever closed the dialog but OK takes the changes back.
    if (ModalResult() != mrOk) btnCancelClick(this);
  };
}

TfrmTehereset::~TfrmTehereset() = default;

void TfrmTehereset::MakeControls() {
  gbEset = Make<TGroupBox>(this, this, "gbEset", 8, 4, 330, 390);
  tvTeher = Make<TTreeView>(gbEset, this, "tvTeher", 8, 20, 200, 300);
  tvTeher->HideSelection = false;
  tvTeher->OnChange = [this](TObject* s, TTreeNode* n) { tvTeherChange(s, n); };
  // A case node can be edited and so can a numbered group. The root with number 0 is not a stored
  // group, so it has no name to change.
  tvTeher->OnEditing = [](TObject*, TTreeNode* n, bool& allow) { allow = n && (n->Level() > 0 || DataOf(n) > 0); };
  tvTeher->OnEdited = [this](TObject* s, TTreeNode* n, std::string& text) { tvTeherEdited(s, n, text); };
  // A double click does not pass through btnOK, so the commit and the modal result are both done
  // by hand. The commit comes first, and mrOk then keeps OnClose from cancelling.
  tvTeher->OnDblClick = [this](TObject*) {
    if (tvTeher->Selected() && !tvTeher->IsEditing()) {
      btnOKClick(this);
      SetModalResult(mrOk);
    }
  };
  // While a name is being edited the keys are left to the edit field, otherwise Delete would
  // remove the case instead of a character. Setting key to 0 marks it as handled.
  tvTeher->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_DELETE && tvTeher->Selected() && !tvTeher->IsEditing()) {
      if (tvTeher->Selected()->Level() > 0)
        btnTorClick(this);
      else
        btnCsopTorClick(this);
      key = 0;
    } else if ((key == VK_F2 || key == VK_RETURN || key == VK_SPACE) && !tvTeher->IsEditing()) {
      btnRenameClick(this);
      key = 0;
    }
  };
  tvTeher->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    tvTeherMouseDown(s, b, sh, x, y);
  };
  tvTeher->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { tvTeherMouseMove(s, sh, x, y); };
  tvTeher->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    tvTeherMouseUp(s, b, sh, x, y);
  };
  laUjEset = Make<TLabel>(gbEset, this, "laUjEset", 216, 20, 106, 16);
  btnStatikus = Make<TButton>(gbEset, this, "btnStatikus", 216, 40, 106, 25);
  btnStatikus->OnClick = [this](TObject*) { NewCase(ctStandard); };
  btnFoldrenges = Make<TButton>(gbEset, this, "btnFoldrenges", 216, 70, 106, 25);
  btnFoldrenges->OnClick = [this](TObject*) { NewCase(ctSeismic); };
  btnHatasabra = Make<TButton>(gbEset, this, "btnHatasabra", 216, 100, 106, 25);
  btnHatasabra->OnClick = [this](TObject*) { NewCase(ctInfluence); };
  btnRename = Make<TButton>(gbEset, this, "btnRename", 216, 150, 106, 25);
  btnRename->OnClick = [this](TObject* s) { btnRenameClick(s); };
  btnCopy = Make<TButton>(gbEset, this, "btnCopy", 216, 180, 106, 25);
  btnCopy->OnClick = [this](TObject* s) { btnCopyClick(s); };
  btnTor = Make<TButton>(gbEset, this, "btnTor", 216, 210, 106, 25);
  btnTor->OnClick = [this](TObject* s) { btnTorClick(s); };
  laCsop = Make<TLabel>(gbEset, this, "laCsop", 8, 328, 200, 16);
  coCsop = Make<TComboBox>(gbEset, this, "coCsop", 8, 346, 200, 22);
  coCsop->SetStyle(TComboBoxStyle::csDropDownList);
  coCsop->OnChange = [this](TObject* s) { coCsopChange(s); };
  laInfo = Make<TLabel>(gbEset, this, "laInfo", 216, 346, 106, 16);
  laNoGroups = Make<TLabel>(this, this, "laNoGroups", 346, 20, 286, 40);
  laNoGroups->SetAutoSize(false);
  laNoGroups->SetWordWrap(true);
  laNoGroups->SetVisible(false);

  gbCsop = Make<TGroupBox>(this, this, "gbCsop", 346, 4, 286, 390);
  laUjCsop = Make<TLabel>(gbCsop, this, "laUjCsop", 8, 20, 130, 16);
  btnAll = Make<TButton>(gbCsop, this, "btnAll", 8, 40, 130, 25);
  btnAll->OnClick = [this](TObject*) { NewGroup(gkPermanent); };
  btnEsetleg = Make<TButton>(gbCsop, this, "btnEsetleg", 8, 70, 130, 25);
  btnEsetleg->OnClick = [this](TObject*) { NewGroup(gkVariable); };
  btnRend = Make<TButton>(gbCsop, this, "btnRend", 8, 100, 130, 25);
  btnRend->OnClick = [this](TObject*) { NewGroup(gkAccidental); };
  btnFoldCsop = Make<TButton>(gbCsop, this, "btnFoldCsop", 8, 130, 130, 25);
  btnFoldCsop->OnClick = [this](TObject*) { NewGroup(gkSeismic); };
  btnCsopTor = Make<TButton>(gbCsop, this, "btnCsopTor", 148, 40, 130, 25);
  btnCsopTor->OnClick = [this](TObject* s) { btnCsopTorClick(s); };
  pnFactors = Make<TPanel>(gbCsop, this, "pnFactors", 8, 166, 270, 214);
  pnFactors->SetBevelOuter(TBevelCut::bvNone);
  pnFactors->SetCaption("");
  // Four generic rows, 26 pixels apart, so row 2 has its edit at 4 + 52 = 56. They have no fixed
  // meaning: ShowGroupPanel assigns a factor to each row for the current code and group kind.
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k + 1);
    teFactor[size_t(k)] = Make<TTmrEdit>(pnFactors, this, ("teFactor" + n).c_str(), 180, 4 + 26 * k, 80, 22);
    laFactor[size_t(k)] = Make<TLabelMertek>(pnFactors, this, ("laFactor" + n).c_str(), 4, 7 + 26 * k, 170, 16);
    laFactor[size_t(k)]->MoveSisterRunTime = false;
    laFactor[size_t(k)]->SetSister(teFactor[size_t(k)]);
    laFactor[size_t(k)]->SetMertek(GetQuantityObject(kRatioQuantity));
    laFactor[size_t(k)]->SetDefPrecision(4);
    // k is captured by value, since the loop variable is gone when the event arrives.
    teFactor[size_t(k)]->OnChange = [this, k](TObject*) { FactorChange(k); };
  }
  coPsi = Make<TComboBox>(pnFactors, this, "coPsi", 180, 4, 80, 22);
  coPsi->SetStyle(TComboBoxStyle::csDropDownList);
  coPsi->SetVisible(false);
  // The panel is refilled from the editor after the change, so the rows show the factors as the
  // editor now holds them. The showing_ test stops the refill from coming back here.
  coPsi->OnChange = [this](TObject*) {
    if (panelGroup_ <= 0 || coPsi->ItemIndex() < 0 || showing_) return;
    const double psiT = editor_->SetDutchPsi(panelGroup_, kDutchPsi[coPsi->ItemIndex()], db_.DesignCode().GetCodeClass());
    ShowGroupPanel(panelGroup_);
    (void)psiT;
  };
  rgValtozo = Make<TRadioGroup>(pnFactors, this, "rgValtozo", 4, 110, 260, 44);
  rgValtozo->SetColumns(2);
  // Item 1 means long term. The current alpha, offset 31, is read before the switch and handed
  // over with it, because the row for it disappears once the group is long term.
  rgValtozo->OnClick = [this](TObject*) {
    if (panelGroup_ <= 0 || showing_ || rgValtozo->ItemIndex() < 0) return;
    const double alpha = editor_->Factor(panelGroup_, 31);
    editor_->SetLongTerm(panelGroup_, rgValtozo->ItemIndex() == 1, alpha);
    ShowGroupPanel(panelGroup_);
  };
  cbEgyideju = Make<TCheckBox>(pnFactors, this, "cbEgyideju", 4, 160, 260, 20);
  cbEgyideju->OnClick = [this](TObject*) {
    if (panelGroup_ > 0 && !showing_) editor_->SetSimultaneous(panelGroup_, cbEgyideju->Checked());
  };
  laClass = Make<TLabel>(gbCsop, this, "laClass", 148, 100, 130, 16);
  coClass = Make<TComboBox>(gbCsop, this, "coClass", 148, 118, 130, 22);
  coClass->SetStyle(TComboBoxStyle::csDropDownList);
  coClass->OnChange = [this](TObject* s) { coClassChange(s); };

  btnOK = Make<TButton>(this, this, "btnOK", 468, 404, 80, 27);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };
  btnCancel = Make<TButton>(this, this, "btnCancel", 552, 404, 80, 27);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
}

// Creates the editor first, because the captions, hints and visible controls below depend on its
// design code. The handlers that use editor_ without a null check rely on this having run.
void TfrmTehereset::FormCreate(TObject*) {
  HelpContext = kTehieresetHelpContext;
  editor_ = std::make_unique<TLoadCaseEditor>(db_, ProgramText(kTextStep));
  const int32_t code = editor_->CodeId();
  const TCodeFlags flags = CodeFlags(code);
  SetCaption(ProgramText(2947));
  gbEset->SetCaption(ProgramText(2945));
  gbCsop->SetCaption(ProgramText(2946) + " (" + CodeLongName(code) + ")");
  laCsop->SetCaption(ProgramText(2946));
  btnStatikus->SetCaption(ProgramText(2948));
  btnFoldrenges->SetCaption(ProgramText(2949));
  btnHatasabra->SetCaption(ProgramText(2951));
  btnAll->SetCaption(ProgramText(2976));
  btnEsetleg->SetCaption(ProgramText(2977));
  btnRend->SetCaption(ProgramText(2978));
  btnFoldCsop->SetCaption(ProgramText(2950));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  btnTor->SetCaption(ProgramText(2955));
  btnCsopTor->SetCaption(ProgramText(2955));
  btnCopy->SetCaption(ProgramText(2952));
  btnRename->SetCaption(ProgramText(kTextRename));
  laUjEset->SetCaption(ProgramText(2974));
  laUjCsop->SetCaption(ProgramText(2975));
  laClass->SetCaption(ProgramText(3026));
  // The class selector belongs to the Dutch code alone, which in turn has no button for accidental
  // groups.
  const bool dutch = code == dcDutch;
  laClass->SetVisible(dutch);
  coClass->SetVisible(dutch);
  cbEgyideju->SetCaption(ProgramText(code == dcEurocode ? 3011 : 3010));
  btnRend->SetVisible(!dutch);
  btnFoldCsop->SetVisible(CodeHasSeismic(code));
  // A hint number of 0 means there is no hint, so the text table is not asked for it.
  btnFoldrenges->SetHint(editor_->SeismicCaseHint() ? ProgramText(editor_->SeismicCaseHint()) : std::string());
  btnFoldCsop->SetHint(editor_->SeismicGroupHint() ? ProgramText(editor_->SeismicGroupHint()) : std::string());
  // For a code without groups the whole group box and the group combo disappear, and a label
  // naming the code takes their place.
  if (!flags.Has(cfUsesGroups)) {
    gbCsop->SetVisible(false);
    laCsop->SetVisible(false);
    coCsop->SetVisible(false);
    laNoGroups->SetCaption(Format(ProgramText(3023), CodeLongName(code)));
    laNoGroups->SetVisible(true);
  }
}

// Fills the lists before building the tree, because selecting the first node already runs
// ShowGroupPanel, which sets item indexes in them.
void TfrmTehereset::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  rgValtozo->Items()->Clear();
  rgValtozo->Items()->Add(ProgramText(3024));
  rgValtozo->Items()->Add(ProgramText(3025));
  if (editor_->CodeId() == dcDutch) {
    coClass->Items()->Clear();
    coClass->Items()->AddObject(ProgramText(3027), AsObject(3));
    coClass->Items()->AddObject(ProgramText(3028), AsObject(2));
    coClass->Items()->AddObject(ProgramText(3029), AsObject(1));
    const int32_t cls = db_.DesignCode().GetCodeClass();
    showing_ = true;
    // The list runs from class 3 down to class 1, so the index is 3 minus the class: class 3 is
    // item 0, class 1 is item 2. A class outside 1 to 3 leaves nothing selected.
    coClass->SetItemIndex(cls >= 1 && cls <= 3 ? 3 - cls : -1);
    showing_ = false;
  }
  coPsi->Items()->Clear();
  for (int32_t t : {3030, 3031, 3032}) coPsi->Items()->Add(ProgramText(t));
  BuildTree();
  // Case numbers start at 1. An active case of 0 or beyond the count falls back to the root
  // without a group.
  if (views_.ActiveCase > 0 && views_.ActiveCase <= db_.LoadCases().Count())
    SelectCase(views_.ActiveCase);
  else
    SelectGroup(0);
}

// ---- the tree ------------------------------------------------------------------------------

void TfrmTehereset::BuildTree() {
  // Rebuilds from the model and the editor, which invalidates node pointers held from before.
  // Callers therefore remember case or group numbers and select again afterwards.
  TTreeNodes* items = tvTeher->Items();
  items->BeginUpdate();
  items->Clear();
  std::vector<TTreeNode*> roots;
  TTreeNode* none = items->AddObject(nullptr, ProgramText(2959), NodeData(0));
  none->SetImageIndex(8);
  // The root without a group goes in first, so the index in roots equals the group number: group 3
  // is roots[3].
  roots.push_back(none);
  const TDBTeherCsoportObj& groups = db_.LoadGroups();
  for (int32_t g = 1; g <= int32_t(groups.Count()); ++g) {
    TTreeNode* n = items->AddObject(nullptr, groups.GroupName(g), NodeData(g));
    n->SetImageIndex(4 + editor_->GroupKind(g));
    roots.push_back(n);
  }
  const TDBTeherEsetObj& cases = db_.LoadCases();
  for (int32_t c = 1; c <= int32_t(cases.Count()); ++c) {
    const int32_t g = editor_->CaseGroup(c);
    // A case whose group number is out of range is hung under root 0, so it stays visible and can
    // be selected.
    TTreeNode* parent = roots[size_t(g >= 0 && g < int32_t(roots.size()) ? g : 0)];
    TTreeNode* n = items->AddChildObject(parent, cases.CaseName(c), NodeData(c));
    n->SetImageIndex(editor_->CaseType(c));
  }
  tvTeher->FullExpand();
  items->EndUpdate();
}

// The level test is needed because groups and cases are numbered separately: group 2 and case 2
// both carry the number 2. The change handler is called directly so the panels are refreshed
// whether or not SetSelected raises the event. An unknown number leaves the selection alone.
void TfrmTehereset::SelectCase(int32_t c) {
  for (TTreeNode* n = tvTeher->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Level() == 1 && DataOf(n) == c) {
      tvTeher->SetSelected(n);
      tvTeherChange(tvTeher, n);
      return;
    }
}

// Walks the roots alone through their siblings, so a case with the same number cannot be mistaken
// for the group.
void TfrmTehereset::SelectGroup(int32_t g) {
  for (TTreeNode* n = tvTeher->Items()->GetFirstNode(); n; n = n->getNextSibling())
    if (DataOf(n) == g) {
      tvTeher->SetSelected(n);
      tvTeherChange(tvTeher, n);
      return;
    }
}

int32_t TfrmTehereset::SelectedCase() const {
  const TTreeNode* n = tvTeher->Selected();
  return n && n->Level() == 1 ? DataOf(n) : 0;
}

// Returns -1 for no selection and 0 for the root without a group. A selected case answers with the
// group it is in. Callers that need a usable number raise -1 to 0.
int32_t TfrmTehereset::SelectedGroup() const {
  const TTreeNode* n = tvTeher->Selected();
  if (!n) return -1;
  return n->Level() == 0 ? DataOf(n) : editor_->CaseGroup(DataOf(n));
}

// Each of the two calls sets and clears showing_ itself, so the flag is down again between them
// and neither may rely on the other's guard.
void TfrmTehereset::tvTeherChange(TObject*, TTreeNode*) {
  ShowCase();
  ShowGroupPanel(std::max(SelectedGroup(), 0));
}

void TfrmTehereset::ShowCase() {
  const int32_t c = SelectedCase();
  const uint8_t type = c > 0 ? editor_->CaseType(c) : 0;
  btnTor->SetEnabled(c > 0);
  btnRename->SetEnabled(tvTeher->Selected() && (c > 0 || SelectedGroup() > 0));
  btnCopy->SetEnabled(c > 0 && type != ctSeismic);
  showing_ = true;
  coCsop->Items()->Clear();
  coCsop->Items()->AddObject(ProgramText(2959), AsObject(0));
  // One bit per group kind, so 15 admits kinds 0 to 3. With a mask of 5, kinds 0 and 2 would be
  // listed and kind 1 left out, since 5 >> 1 & 1 is 0.
  const uint8_t allowed = c > 0 ? AllowedGroupKinds(type, editor_->CodeId()) : uint8_t(15);
  for (int32_t g = 1; g <= int32_t(db_.LoadGroups().Count()); ++g)
    if (allowed >> editor_->GroupKind(g) & 1) coCsop->Items()->AddObject(db_.LoadGroups().GroupName(g), AsObject(g));
  const int32_t current = std::max(SelectedGroup(), 0);
  // Item 0, no group, is the fallback when the current group is not in the filtered list. The item
  // position is not the group number once groups have been left out, hence the search by stored
  // number.
  coCsop->SetItemIndex(0);
  for (int i = 0; i < coCsop->Items()->Count(); ++i)
    if (ObjectInt(coCsop->Items()->Objects(i)) == current) coCsop->SetItemIndex(i);
  // Influence line cases cannot change group, and a list with nothing but the first entry offers
  // no choice.
  coCsop->SetEnabled(c > 0 && type != ctInfluence && coCsop->Items()->Count() > 1);
  showing_ = false;
  if (c <= 0) {
    laInfo->SetCaption("");
    return;
  }
  const int32_t n = editor_->CountedLoads(c);
  laInfo->SetCaption(n == 0 ? ProgramText(2956) : n == 1 ? ProgramText(2957) : Format(ProgramText(2958), n));
}

// Refills the factor panel for group g, where 0 means no group. The rows are first hidden and
// cleared, then handed out in the order FactorFields gives, so a factor's row can differ between
// codes and kinds. showing_ must be cleared on both ways out, or later edits would be ignored.
void TfrmTehereset::ShowGroupPanel(int32_t g) {
  showing_ = true;
  panelGroup_ = g;
  const int32_t code = editor_->CodeId();
  const bool panel = g > 0 && FactorPanelOf(code) >= 0;
  btnCsopTor->SetEnabled(g > 0);
  pnFactors->SetVisible(panel);
  for (int k = 0; k < 4; ++k) {
    laFactor[size_t(k)]->SetVisible(false);
    teFactor[size_t(k)]->SetVisible(false);
    teFactor[size_t(k)]->SetText("");
    // Offset 0 marks an unused row, which FactorChange skips.
    factorOffsets_[size_t(k)] = 0;
  }
  coPsi->SetVisible(false);
  rgValtozo->SetVisible(false);
  cbEgyideju->SetVisible(false);
  if (!panel) {
    showing_ = false;
    return;
  }
  const uint8_t kind = editor_->GroupKind(g);
  const std::vector<TFactorField> fields = FactorFields(code, kind);
  const bool longTerm = code == dcRomanian && kind == gkVariable && editor_->LongTerm(g);
  int row = 0;
  for (const TFactorField& f : fields) {
    // There are four rows of controls; further fields are not shown. Skipped fields do not use up
    // a row, because row advances at the end of the loop.
    if (row >= 4) break;
    // Long-term variable groups have no alpha.
    if (longTerm && f.Offset == 31) continue;
    TLabelMertek* label = laFactor[size_t(row)];
    label->SetCaption(ProgramText(f.Caption));
    label->SetVisible(true);
    factorOffsets_[size_t(row)] = f.Offset;
    // For Dutch variable groups this factor is picked from the fixed list, so the combo is moved
    // to the row's height and the edit stays hidden.
    if (code == dcDutch && kind == gkVariable && f.Offset == 31) {
      coPsi->SetTop(teFactor[size_t(row)]->Top());
      coPsi->SetVisible(true);
      const double psi = editor_->Factor(g, 31);
      coPsi->SetItemIndex(-1);
      // Compared with a tolerance because the stored value is a floating point number. A value
      // that matches none of the three leaves the combo empty instead of showing a wrong one.
      for (int i = 0; i < 3; ++i)
        if (std::fabs(psi - kDutchPsi[i]) < 1e-9) coPsi->SetItemIndex(i);
    } else {
      teFactor[size_t(row)]->SetVisible(true);
      label->SetValueExt(editor_->Factor(g, f.Offset));
    }
    ++row;
  }
  if (code == dcRomanian && kind == gkVariable) {
    rgValtozo->SetVisible(true);
    rgValtozo->SetItemIndex(longTerm ? 1 : 0);
  }
  if (ShowsSimultaneity(code, kind)) {
    cbEgyideju->SetVisible(true);
    cbEgyideju->SetChecked(editor_->Simultaneous(g));
  }
  showing_ = false;
}

// Writes one row to the editor. The offset recorded by ShowGroupPanel tells which factor the row
// stands for at the moment.
void TfrmTehereset::FactorChange(int index) {
  if (showing_ || panelGroup_ <= 0 || factorOffsets_[size_t(index)] == 0) return;
  // An emptied field is a step in typing, so the last factor stays in the editor until a new text
  // arrives.
  if (teFactor[size_t(index)]->Text().empty()) return;
  editor_->SetFactor(panelGroup_, factorOffsets_[size_t(index)], laFactor[size_t(index)]->ValueExt());
}

// ---- commands ------------------------------------------------------------------------------

void TfrmTehereset::ShowRefusal(const TLoadCaseRefusal& r) const {
  // The case limit has its own pair of texts and ignores the filled one. Four refusals under the
  // warning title appear as information, the rest as warnings, and a title of 0 falls back to the
  // general warning title.
  const std::string text = Fill(r.Text, r.Args);
  if (r.Text == kTextCaseLimit) {
    shell::ShowWarning(ProgramText(3015) + "|" + ProgramText(3016), 1);
  } else if (r.Title == kTextWarning && (r.Text == kTextNotReady || r.Text == kTextPairExists ||
                                         r.Text == kTextGroupNotReady || r.Text == kTextSeismicGroupExists)) {
    shell::ShowInfo(ProgramText(kTextWarning) + "|" + text, 1);
  } else {
    shell::ShowWarning(ProgramText(r.Title ? r.Title : kTextWarning) + "|" + text, 1);
  }
}

// Adds a case to the selected group, or to none when nothing is selected. On refusal the tree is
// untouched; on success created holds the number to select.
void TfrmTehereset::NewCase(uint8_t type) {
  // Rebuilding the tree would destroy the node whose name is being edited.
  if (tvTeher->IsEditing()) return;
  int32_t created = 0;
  if (const TLoadCaseRefusal r = editor_->NewCase(type, std::max(SelectedGroup(), 0), created)) {
    ShowRefusal(r);
    return;
  }
  BuildTree();
  SelectCase(created);
  // Posted, not called, so the name editor opens after the button click has finished. WndProc then
  // starts the rename on whatever node is selected.
  PostMessage(Handle(), WM_KV_STARTRENAME, 0, 0);
}

void TfrmTehereset::NewGroup(uint8_t kind) {
  if (tvTeher->IsEditing()) return;
  int32_t created = 0;
  if (const TLoadCaseRefusal r = editor_->NewGroup(kind, created)) {
    ShowRefusal(r);
    return;
  }
  BuildTree();
  SelectGroup(created);
  PostMessage(Handle(), WM_KV_STARTRENAME, 0, 0);
}

// Opens the tree's own name editor. The new name comes back through tvTeherEdited, which passes it
// to RenameNode.
void TfrmTehereset::btnRenameClick(TObject*) {
  TTreeNode* n = tvTeher->Selected();
  if (!n || (n->Level() == 0 && DataOf(n) == 0)) return;
  if (n->Level() == 1 && editor_->IsSeismicCase(DataOf(n))) {
    // The editor holds the seismic prefix.
    n->SetText(editor_->SeismicPrefix());
  }
  n->EditText();
}

// Returns false with the model's name unchanged, after showing the reason if the editor refused. A
// missing node or root 0 fails without a message.
bool TfrmTehereset::RenameNode(TTreeNode* node, const std::string& text) {
  if (!node) return false;
  TLoadCaseRefusal r;
  int32_t group = 0, c = 0;
  if (node->Level() == 0) {
    group = DataOf(node);
    if (group == 0) return false;
    r = editor_->RenameGroup(group, text);
  } else {
    c = DataOf(node);
    r = editor_->RenameCase(c, text);
  }
  if (r) {
    ShowRefusal(r);
    return false;
  }
  // One number holds both kinds of target: case 5 is stored as 5, group 4 as -4. WndProc reads the
  // sign to select the right node.
  reselect_ = c > 0 ? c : -group;
  return true;
}

// S is both the typed text and the answer to the tree. A refused name is replaced by the old one;
// an accepted one is read back from the model, so the node shows what was really stored.
void TfrmTehereset::tvTeherEdited(TObject*, TTreeNode* Node, std::string& S) {
  const int32_t c = Node && Node->Level() == 1 ? DataOf(Node) : 0;
  const std::string old = c > 0 ? db_.LoadCases().CaseName(c) : db_.LoadGroups().GroupName(DataOf(Node));
  if (!RenameNode(Node, S)) {
    S = old;
    return;
  }
  S = c > 0 ? db_.LoadCases().CaseName(c) : db_.LoadGroups().GroupName(DataOf(Node));
  // The tree is rebuilt after the tree's own edit handling completes.
  PostMessage(Handle(), WM_KV_RESELECT, 0, 0);
}

// Remembers a possible drag without starting it. Influence line cases and group roots cannot be
// picked up, and a new press discards what an earlier one left.
void TfrmTehereset::tvTeherMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  dragging_ = false;
  dragCase_ = 0;
  if (Button != TMouseButton::mbLeft || tvTeher->IsEditing()) return;
  const TTreeNode* n = tvTeher->GetNodeAt(X, Y);
  if (!n || n->Level() != 1 || editor_->CaseType(DataOf(n)) == ctInfluence) return;
  dragCase_ = DataOf(n);
  dragFrom_ = Point(X, Y);
}

void TfrmTehereset::tvTeherMouseMove(TObject*, TShiftState, int X, int Y) {
  // Movement of more than 3 pixels across or 4 down turns the press into a drag, so a slightly
  // shaky click does not move a case: 3 across and 4 down is still a click.
  if (dragCase_ > 0 && !dragging_ && (std::abs(X - dragFrom_.x) > 3 || std::abs(Y - dragFrom_.y) > 4))
    dragging_ = true;
}

void TfrmTehereset::tvTeherMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  // The drag state is copied and cleared before anything else, so each early return leaves it
  // clean for the next press.
  const int32_t c = dragCase_;
  const bool dropped = dragging_;
  dragCase_ = 0;
  dragging_ = false;
  if (!dropped || c <= 0) return;
  const TTreeNode* n = tvTeher->GetNodeAt(X, Y);
  // Empty space: the last group; a case: the group it is in.
  int32_t group = int32_t(db_.LoadGroups().Count());
  if (n) group = n->Level() == 0 ? DataOf(n) : editor_->CaseGroup(DataOf(n));
  // Dropping in the case's own group changes nothing, and a move the editor rejects leaves the
  // tree as it was.
  if (group == editor_->CaseGroup(c) || !editor_->MoveCase(c, group)) return;
  BuildTree();
  SelectCase(c);
}

// The two private messages are handled here and not passed on; the rest goes to the base form.
void TfrmTehereset::WndProc(TMessage& msg) {
  if (msg.Msg == WM_KV_STARTRENAME) {
    // The new node's rename, once the click that made it is over.
    if (tvTeher->Selected() && Showing() && !tvTeher->IsEditing()) btnRenameClick(this);
    return;
  }
  if (msg.Msg == WM_KV_RESELECT) {
    BuildTree();
    if (reselect_ > 0)
      SelectCase(reselect_);
    else
      SelectGroup(-reselect_);
    return;
  }
  TfrmDefault::WndProc(msg);
}

void TfrmTehereset::btnTorClick(TObject*) {
  const int32_t c = SelectedCase();
  if (c <= 0) return;
  // Place and group are noted before the deletion, because the rebuild below destroys the node and
  // the case number no longer leads back to it.
  const TTreeNode* node = tvTeher->Selected();
  const int32_t position = node->Index();
  const int32_t group = editor_->CaseGroup(c);
  std::string question;
  // A seismic case is asked about by its common prefix, not by its own name. The notes on the
  // active case and on generated combinations are added for the other types.
  if (editor_->IsSeismicCase(c)) {
    question = Format(ProgramText(2962), editor_->SeismicPrefix());
  } else {
    question = Format(ProgramText(2960), db_.LoadCases().CaseName(c));
    if (c == views_.ActiveCase) question += "\n" + ProgramText(2961);
    if (db_.Combinations().TypeUsesCase(c, 1)) question += "\n" + std::string(kGeneratedLine);
  }
  if (!shell::AskYesNo(ProgramText(kTextConfirmation) + "|" + question, 1)) return;
  // Worked out before the deletion, while the numbers still refer to the existing cases. An active
  // seismic case counts as affected even when another case is deleted. The refresh itself waits
  // until OK.
  const bool active = views_.ActiveCase > 0 && (c == views_.ActiveCase || editor_->IsSeismicCase(views_.ActiveCase));
  editor_->DeleteCase(c);
  if (active) refreshViews_ = true;
  BuildTree();
  // The node at the same place in the same group, or the group's last one.
  for (TTreeNode* root = tvTeher->Items()->GetFirstNode(); root; root = root->getNextSibling()) {
    if (DataOf(root) != group) continue;
    if (root->Count() == 0) {
      SelectGroup(group);
      return;
    }
    // Deleting the last of five cases leaves position 4 with four children, so the index is cut to
    // 3. In the middle of the group the following case moves up into the place.
    TTreeNode* n = root->Item(std::min(position, root->Count() - 1));
    tvTeher->SetSelected(n);
    tvTeherChange(tvTeher, n);
    return;
  }
  SelectGroup(0);
}

// Acts on a selected group root; a case node or root 0 ends it without a question.
void TfrmTehereset::btnCsopTorClick(TObject*) {
  const TTreeNode* node = tvTeher->Selected();
  if (!node || node->Level() != 0 || DataOf(node) == 0) return;
  const int32_t g = DataOf(node);
  std::string text = Format(ProgramText(3013), db_.LoadGroups().GroupName(g));
  if (views_.ActiveCase > 0 && editor_->CaseGroup(views_.ActiveCase) == g) text += "\n" + ProgramText(3017);
  TInputResult result;
  shell::InputFieldsDlg(ProgramText(kTextConfirmation) + "|" + text, {"c" + ProgramText(3014) + "0"},
                        kBtnYes | kBtnNo, false, 1, 0, result);
  if (result.ModalResult != mrYes) return;
  // The check box value comes back as text, where "1" means that the cases are to be deleted with
  // the group.
  const bool withCases = !result.Values.empty() && result.Values[0] == "1";
  // Asked before DeleteGroup, since afterwards the active case may no longer belong to group g.
  if (views_.ActiveCase > 0 && editor_->CaseGroup(views_.ActiveCase) == g) refreshViews_ = true;
  editor_->DeleteGroup(g, withCases);
  BuildTree();
  // The next group takes over the number. After deleting group 3 of 3 the selection goes to group
  // 2, and after the last remaining group to root 0.
  SelectGroup(std::min<int32_t>(g, int32_t(db_.LoadGroups().Count())));
}

// Seismic cases are not copied. The copy dialog checks the name against the same editor, so by the
// time it returns mrOk the target has been accepted.
void TfrmTehereset::btnCopyClick(TObject*) {
  const int32_t c = SelectedCase();
  if (c <= 0 || editor_->CaseType(c) == ctSeismic) return;
  auto* dialog = NewForm<TfrmTEMasolas>(this, *editor_);
  const std::string source = db_.LoadCases().CaseName(c);
  dialog->Label1->SetCaption(source);
  dialog->SourceType = editor_->CaseType(c);
  dialog->teNev->SetText(editor_->CopyName(c));
  const bool ok = dialog->ShowModal() == mrOk;
  // Name and factor are read from the dialog's controls and must be fetched before Free.
  const std::string target = dialog->TargetName();
  const double factor = dialog->Factor();
  dialog->Free();
  if (!ok) return;
  const int32_t t = editor_->CopyCase(c, target, factor);
  BuildTree();
  SelectCase(t);
}

// The combo's route to another group: a seismic case goes through MoveCase, as in a drag, the
// other types through SetCaseGroup. The showing_ test keeps ShowCase from triggering a move while
// it fills the list.
void TfrmTehereset::coCsopChange(TObject*) {
  const int32_t c = SelectedCase();
  if (showing_ || c <= 0 || coCsop->ItemIndex() < 0) return;
  const int32_t g = ObjectInt(coCsop->Items()->Objects(coCsop->ItemIndex()));
  if (editor_->CaseType(c) == ctSeismic)
    editor_->MoveCase(c, g);
  else
    editor_->SetCaseGroup(c, g);
  BuildTree();
  SelectCase(c);
}

void TfrmTehereset::coClassChange(TObject*) {
  if (showing_ || coClass->ItemIndex() < 0) return;
  const int32_t cls = ObjectInt(coClass->Items()->Objects(coClass->ItemIndex()));
  // Existing variable groups would have their factors changed, so the user is asked first. Without
  // such groups nothing is applied here, and the chosen class reaches the editor when OK is
  // pressed.
  if (db_.LoadGroups().CountGroupsOfKinds(uint8_t(1u << gkVariable)) > 0) {
    if (!shell::AskYesNo(ProgramText(kTextWarning) + "|" + ProgramText(3033) + "\n" + ProgramText(3034), 1)) {
      const int32_t current = db_.DesignCode().GetCodeClass();
      showing_ = true;
      // After a no the combo goes back to the stored class, by the same 3 minus class rule as in
      // FormShow. The flag keeps this from raising the question again.
      coClass->SetItemIndex(current >= 1 && current <= 3 ? 3 - current : -1);
      showing_ = false;
      return;
    }
    editor_->ApplySafetyClass(cls);
    ShowGroupPanel(panelGroup_);
  }
  showing_ = true;
  coPsi->SetItemIndex(cls == 2 ? 2 : 0);
  showing_ = false;
}

// Does nothing once the editor is no longer open. The views are told first, then the safety class
// is applied as a last change, and Commit closes the sequence so that the class is part of it.
void TfrmTehereset::btnOKClick(TObject*) {
  if (!editor_ || !editor_->Open()) return;
  const int32_t count = int32_t(db_.LoadCases().Count());
  // The view is switched when a case is selected; a selected group leaves its current case to
  // ClampCases. Each callback is optional and tested before use.
  if (const int32_t c = SelectedCase(); c > 0 && views_.SelectCase) views_.SelectCase(std::min(c, count));
  if (views_.ClampCases) views_.ClampCases();
  if (refreshViews_ && views_.Refresh) views_.Refresh();
  if (editor_->CodeId() == dcDutch && coClass->ItemIndex() >= 0)
    editor_->ApplySafetyClass(ObjectInt(coClass->Items()->Objects(coClass->ItemIndex())));
  editor_->Commit();
}

// Also reached from OnClose and from the exception path of RunLoadCaseDialog, so it has to cope
// with a form whose editor was not created.
void TfrmTehereset::btnCancelClick(TObject*) {
  if (editor_) editor_->Cancel();
}

// Returns true after OK. An exception from the modal loop may bypass OnClose, so the changes are
// taken back here before the form is freed and the exception passed on.
bool RunLoadCaseDialog(TComponent* owner, TKorvDataBase& db, TLoadCaseViews views) {
  auto* dialog = NewForm<TfrmTehereset>(owner, db, std::move(views));
  bool ok = false;
  try {
    ok = dialog->ShowModal() == mrOk;
  } catch (...) {
    dialog->btnCancelClick(dialog);
    dialog->Free();
    throw;
  }
  dialog->Free();
  return ok;
}
