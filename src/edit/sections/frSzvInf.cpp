/*
 * Sets the look of one tab list in the constructor and hooks the form's show event, so that each
 * showing puts back the text colour and the TeX switch before the base form's own show handling
 * runs.
 */
#include "edit/sections/frSzvInf.h"

#include "ui/controls/TabList.h"

TfrmSzvInf::TfrmSzvInf(TComponent* AOwner) : TFloatingForm(AOwner) {
  SetName("frmSzvInf");
  TabListInf = new TTabList(this);
  TabListInf->SetName("TabListInf");
  TabListInf->SetParent(this);
  TabListInf->SetBorderStyle(TBorderStyle::bsNone);
  // The list starts directly beside the header.
  TabListInf->SetBounds(Header->Width(), 0, ClientWidth() - Header->Width(), ClientHeight());
  TabListInf->SetItemHeight(16);
  TabListInf->SetAlign1(TAlignment::taRightJustify);
  TabListInf->SetAlign2(TAlignment::taRightJustify);
  TabListInf->SetDefaultAlign(TAlignment::taCenter);
  TabListInf->DefaultColor = clNavy;
  TabListInf->BoldColor = clNavy;
  TabListInf->BoldBackColor = clBtnHighlight;
  TabListInf->Color1 = clBlack;
  TabListInf->Color2 = clNavy;
  TabListInf->LineColor = clBtnShadow;
  TabListInf->SetUseTeX(true);
  TabListInf->SetUseBold(false);
  TabListInf->SetShowHint(true);
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmSzvInf::FormShow(TObject* Sender) {
  // Repeats two constructor settings, so a change made to them between two showings does not last.
  TabListInf->DefaultColor = clNavy;
  TabListInf->SetUseTeX(true);
  TfrmDefault::FormShow(Sender);
}
