/*
 * Builds a small OK/Cancel dialog in code, with two labelled number fields on a panel. The
 * constructor creates the controls and binds the create and show handlers. FormShow then loads the
 * texts, fits the window around the fields and puts it by the calling button. It neither fills nor
 * reads the fields, which is left to the caller.
 */
#include "display/frmSimPar.h"

#include <algorithm>

#include "display/DialogAnchors.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

TfrmSimPar::TfrmSimPar(TComponent* AOwner, TPoint rightAnchor, TPoint leftAnchor)
    : TfrmPara(AOwner), right_(rightAnchor), left_(leftAnchor) {
  DrawBox1->SetVisible(false);
  pmSimitas = new TPanelMertek(this);
  pmSimitas->SetName("pmSimitas");
  pmSimitas->SetParent(this);
  pmSimitas->SetBounds(8, 8, 300, 62);
  // Loading stays set while the fields are added, and is cleared before the panel's height is
  // used.
  pmSimitas->Loading = true;
  auto field = [this](const char* label, const char* edit, int y, TLabelMertek*& l, TTmrEdit*& e) {
    l = new TLabelMertek(this);
    l->SetName(label);
    l->SetParent(pmSimitas);
    l->SetBounds(8, y + 3, 200, 18);
    e = new TTmrEdit(this);
    e->SetName(edit);
    e->SetParent(pmSimitas);
    e->SetEditType(edtFloat);
    e->SetBounds(214, y, 76, 22);
    l->SetSister(e);
  };
  field("laLokz", "edLokz", 6, laLokz, edLokz);
  field("laLokx", "edLokx", 34, laLokx, edLokx);
  pmSimitas->Loading = false;
  SetClientHeight(pmSimitas->Top() + pmSimitas->Height() + 42);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmSimPar::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetFormNumber(kDialogNumber);
}

void TfrmSimPar::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  SetCaption(ProgramText(kTextCaption));
  laLokz->SetCaption(ProgramText(kTextAngleZ));
  laLokx->SetCaption(ProgramText(kTextAngleX));
  pmSimitas->SetCaption("");
  const int margin = pmSimitas->Left();
  // With both edits ending at 290 and a margin of 8, the panel becomes 306 wide and the client
  // area 330, so Cancel ends 8 pixels from the edge.
  const int right = std::max(edLokz->Left() + edLokz->Width(), edLokx->Left() + edLokx->Width());
  pmSimitas->SetWidth(right + 2 * margin);
  SetClientWidth(pmSimitas->Width() + 2 * margin + 8);
  btnOK->SetBounds(ClientWidth() - 178, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90, ClientHeight() - 33, 82, 25);
  PlaceDefault();
  // PlaceBelowButton takes the left anchor first, the constructor the right one; both are TPoint,
  // so a swap would compile.
  const TPoint p = PlaceBelowButton(left_, right_, Width(), Screen->Width());
  SetBounds(p.x, p.y, Width(), Height());
}

void TfrmSimPar::PlaceDefault() { SetBounds(left_.x, left_.y, Width(), Height()); }
