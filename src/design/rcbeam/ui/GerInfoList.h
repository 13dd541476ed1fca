// The floating list of the beam window that names the chain's beam
// parameters: the concrete, the section and its sizes, the longitudinal and
// the stirrup steel with their places and sizes, and the design code with
// its own values. The window shows it after the parameters were confirmed
// and draws it over the picture it copies.
#pragma once

#include <cstdint>

#include "design/rcbeam/beam/BeamParams.h"
#include "ui/views/InfoList.h"

class TKorvDataBase;

// The list's lines for a parameter record under the model's design code
// (without a model: the sizes and counts only, no names).
void FillGerInfoList(TInfoList& list, TKorvDataBase* model, const TGerParamRec& r);

class TfrmGerInfoList : public TfrmInfoListForm {
 public:
  TfrmGerInfoList(TComponent* AOwner, TKorvDataBase* model);
  ~TfrmGerInfoList() override;

  // A new list of the record's lines; the window fits itself to it.
  void ShowParams(const TBeamDesignRec& rec);
  int32_t RowCount() const { return LineCount(); }

 private:
  TKorvDataBase* model_;
};
