// The two floating information lists of the column window: the section
// list (the edited column section's materials, names, area, reinforcement
// ratio, stirrups and buckling data) and the result list (the extreme points
// of the interaction surface with the materials and the ratio). The window
// gathers a record and hands it over; the lists only lay it out.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rccolumn/ColumnInfoRecords.h"
#include "ui/views/InfoList.h"

class TKorvDataBase;
struct TColumnInfoLine;

// Fills an info list with the lines of a column list (the button-shadow grey
// between the cells).
void FillColumnInfoList(TInfoList& list, const std::vector<TColumnInfoLine>& lines);

class TfrmVBOInfoList : public TfrmInfoListForm {
 public:
  TfrmVBOInfoList(TComponent* AOwner, TKorvDataBase* model);
  TKorvDataBase* Model;
  // A new list from the record, the window sized to it.
  void SetData(const TColumnResultInfo& info);
  // Block byte i (1 N, 2 My, 3 Mz) of the last record; false for another i.
  bool BlockFlag(int32_t i) const;
  const TColumnResultInfo& Data() const { return data_; }

 private:
  TColumnResultInfo data_{};
};

class TfrmVBOKmtInfoList : public TfrmInfoListForm {
 public:
  TfrmVBOKmtInfoList(TComponent* AOwner, TKorvDataBase* model);
  TKorvDataBase* Model;
  void SetData(const TColumnSectionInfo& info);
};
