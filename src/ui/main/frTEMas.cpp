/*
 * Runs the modal dialog that collects a target name and a factor for copying a load case, and vets
 * the name before it lets the form close. The opener puts the source name in Label1 and the source
 * type in SourceType before showing the form. Each change of the two fields re-evaluates the OK
 * button, and closing with OK runs the name and type checks through the editor. Nothing is copied
 * here: the opener reads TargetName and Factor afterwards.
 */
#include "ui/main/frTEMas.h"

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/LoadCaseEditor.h"
#include "ui/main/MessageBoxes.h"

namespace {

constexpr int32_t kRatioQuantity = 63;
constexpr int32_t kHelpContext = 208;

// The argument count selects the Format call. A text without arguments is returned as it stands,
// and from two arguments on the first two are used.
std::string Filled(const TLoadCaseRefusal& r) {
  const std::string f = ProgramText(r.Text);
  if (r.Args.empty()) return f;
  if (r.Args.size() == 1) return Format(f, r.Args[0]);
  return Format(f, r.Args[0], r.Args[1]);
}

}  // namespace

TfrmTEMasolas::TfrmTEMasolas(TComponent* AOwner, const TLoadCaseEditor& editor)
    : TfrmDefault(AOwner), editor_(editor) {
  SetName("frmTEMasolas");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientWidth(360);
  SetClientHeight(178);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(12, 10, 336, 20);
  Label1->Font().Style = fsBold;
  Label1->Font().SetHeight(-14);
  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(this);
  Label2->SetBounds(12, 36, 336, 34);
  Label2->SetAutoSize(false);
  Label2->SetWordWrap(true);
  laNev = new TLabel(this);
  laNev->SetName("laNev");
  laNev->SetParent(this);
  laNev->SetBounds(12, 80, 120, 16);
  teNev = new TEdit(this);
  teNev->SetName("teNev");
  teNev->SetParent(this);
  teNev->SetBounds(140, 77, 208, 22);
  teNev->SetMaxLength(15);
  te_Szorzo = new TTmrEdit(this);
  te_Szorzo->SetName("te_Szorzo");
  te_Szorzo->SetParent(this);
  te_Szorzo->SetBounds(140, 106, 100, 22);
  laSzorzo = new TLabelMertek(this);
  laSzorzo->SetName("laSzorzo");
  laSzorzo->SetParent(this);
  laSzorzo->SetBounds(12, 109, 120, 16);
  laSzorzo->MoveSisterRunTime = false;
  laSzorzo->SetSister(te_Szorzo);
  laSzorzo->SetMertek(GetQuantityObject(kRatioQuantity));
  laSzorzo->SetDefPrecision(6);
  // Set before the OnChange handlers are attached, so FieldChange does not run while btnOK does
  // not exist yet. FormShow makes the first evaluation instead.
  te_Szorzo->SetText("1");
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(184, 142, 80, 27);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(268, 142, 80, 27);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  teNev->OnChange = [this](TObject* s) { FieldChange(s); };
  te_Szorzo->OnChange = [this](TObject* s) { FieldChange(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
}

void TfrmTEMasolas::FormCreate(TObject*) {
  HelpContext = kHelpContext;
  SetCaption(ProgramText(2964));
  laNev->SetCaption(ProgramText(2967));
  laSzorzo->SetCaption(ProgramText(2968));
  btnCancel->SetCaption(ProgramText(221));
  btnOK->SetCaption(ProgramText(220));
}

// SourceType is read here, so it has to be set before ShowModal. The direct FieldChange call gives
// OK its initial state even if no field is touched.
void TfrmTEMasolas::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  Label2->SetCaption(ProgramText(SourceType == 1 ? 2966 : 2965));
  FieldChange(this);
  SetActiveControl(teNev);
}

void TfrmTEMasolas::FieldChange(TObject*) {
  const std::string factor = te_Szorzo->Text();
  // Zero is rejected while a negative factor passes: -1 enables OK, 0 does not. The number comes
  // from laSzorzo, which is tied to the edit as its sister.
  btnOK->SetEnabled(!teNev->Text().empty() && !factor.empty() && laSzorzo->ValueExt() != 0);
}

// Cancel skips the checks, so a bad name cannot hold the user in the dialog. On the other ways
// out, CanClose set to false keeps the form open with the focus back on the name.
void TfrmTEMasolas::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() == mrCancel) return;
  const std::string source = Label1->Caption();
  const std::string target = teNev->Text();
  auto refuse = [&](const TLoadCaseRefusal& r) {
    shell::ShowWarning(ProgramText(kTextConfirmation) + "|" + Filled(r), 1);
    CanClose = false;
    SetActiveControl(teNev);
  };
  bool exists = false;
  // CheckCopyName also fills exists, which decides whether the overwrite question below is asked.
  if (const TLoadCaseRefusal r = editor_.CheckCopyName(source, target, exists)) return refuse(r);
  if (exists && !shell::AskYesNo(ProgramText(kTextConfirmation) + "|" + Format(ProgramText(kTextCopyIntoExisting), target), 1)) {
    CanClose = false;
    SetActiveControl(teNev);
    return;
  }
  // Reached after the name has passed and the user has agreed to an existing target. A refusal
  // here still keeps the dialog open.
  if (const TLoadCaseRefusal r = editor_.CheckCopyType(source, SourceType, target)) return refuse(r);
}
