/*
 * Asks for the merging tolerance of the geometry check and whether loose objects are to be
 * selected too. The constructor builds and places the controls, while the create handler fills in
 * texts, limits and the starting value. The label and its edit work as a pair: the label holds
 * unit, range and value, the edit the typed text. After the dialog closes, the caller reads the
 * results through the accessors and the placement flag.
 */
#include "edit/geometry/frmGeoEllen.h"

#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/text/FloatText.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextCaption = 1340, kTextTolerance = 1342, kTextUnconnected = 1344, kTextPlacement = 4639;
// The tolerance may be tiny but never zero: within zero nothing merges.
constexpr double kSmallestTolerance = 1e-9, kLargestTolerance = 1e6;

}  // namespace

TfrmGeoEllen::TfrmGeoEllen(TComponent* AOwner, double tolerance, TMertekObj* lengthUnit)
    : TfrmPara(AOwner), tolerance_(tolerance), lengthUnit_(lengthUnit) {
  SetName("frmGeoEllen");
  DrawBox1->SetVisible(false);
  SetClientWidth(330);
  SetClientHeight(120);

  // The edit is made before its label because the label takes it as its sister below, and that
  // pairing is what lets the tolerance be read back through the label.
  tmrDelta = new TTmrEdit(this);
  tmrDelta->SetName("tmrDelta");
  tmrDelta->SetParent(this);
  tmrDelta->SetBounds(200, 12, 110, 22);
  tmrDelta->SetEditType(edtFloatP);
  tmrDelta->OnOverflow = [this](TObject* s) { Overflow(s); };
  tmrDelta->OnUnderflow = [this](TObject* s) { Underflow(s); };
  tmrDelta->OnEmpty = [this](TObject* s) { Empty(s); };

  lmInter = new TLabelMertek(this);
  lmInter->SetName("lmInter");
  lmInter->SetParent(this);
  lmInter->SetAlignment(TAlignment::taRightJustify);
  lmInter->SetBounds(10, 15, 180, 16);
  lmInter->SetSister(tmrDelta);
  lmInter->SetEditType(edtFloatP);
  // A tolerance is small: four significant digits, not the unit's decimals.
  tmrDelta->OnValToStr = [this](TObject*, double x) {
    // The stored tolerance is in metres, so it is converted before rounding. With a unit of 100 to
    // the metre, 0.00123456 becomes 0.123456 and shows as 0.1235. Without a unit the metres are
    // shown directly.
    const double shown = lengthUnit_ ? lengthUnit_->BaseToDisplay(x) : x;
    return shown == 0 ? std::string("0") : FloatToStrF(shown, TFloatFormat::ffGeneral, 4, 0);
  };

  cbKulonallo = new TCheckBox(this);
  cbKulonallo->SetName("cbKulonallo");
  cbKulonallo->SetParent(this);
  cbKulonallo->SetBounds(10, 48, 310, 18);

  btnElhelyezes = new TButton(this);
  btnElhelyezes->SetName("btnElhelyezes");
  btnElhelyezes->SetParent(this);
  btnElhelyezes->SetBounds(10, 85, 100, 25);
  btnElhelyezes->SetVisible(false);
  btnElhelyezes->OnClick = [this](TObject*) { btnElhelyezesClick(); };

  // With the client width of 330, OK spans 144 to 226 and Cancel 234 to 316, which leaves room for
  // the placement button that ends at 110.
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, 85, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, 85, 82, 25);
  // The base form's create step runs first, then this dialog's own, so the settings made here are
  // the last to apply.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
}

void TfrmGeoEllen::FormCreate() {
  HelpContext = kGeometryCheckDialogHelp;
  SetCaption(ProgramText(kTextCaption));
  lmInter->SetMertek(lengthUnit_);
  lmInter->SetDefPrecision(4);
  lmInter->SetDefFloatFormat(TFloatFormat::ffGeneral);
  lmInter->SetCaption(ProgramText(kTextTolerance));
  lmInter->SetMinValue(kSmallestTolerance);
  lmInter->SetMaxValue(kLargestTolerance);
  lmInter->SetValueExt(tolerance_);
  cbKulonallo->SetCaption(ProgramText(kTextUnconnected));
  cbKulonallo->SetChecked(false);
  btnElhelyezes->SetCaption(ProgramText(kTextPlacement));
  PlacementRequested = false;
  SetActiveControl(tmrDelta);
}

double TfrmGeoEllen::Tolerance() const { return lmInter->ValueExt(); }

bool TfrmGeoEllen::SelectUnconnected() const { return cbKulonallo->Checked(); }

// Closes with the same result as OK, so the caller has to look at the flag to tell the two apart.
// The tolerance and the check box stay readable either way.
void TfrmGeoEllen::btnElhelyezesClick() {
  PlacementRequested = true;
  SetModalResult(mrOk);
}
