// The result table display options: whether the table lists its rows, its
// minimum / maximum section or both, and the components whose extremes are
// searched.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/controls/frPara.h"

class TCheckBox;
class TCheckListBox;
class TLabel;
struct TResultOptions;

class TfrmEredmMegjelenites : public TfrmPara {
 public:
  explicit TfrmEredmMegjelenites(TComponent* AOwner);

  TLabel* laTabla;
  TLabel* laSzelso;
  TCheckBox* cbTablazat;
  TCheckBox* cbKivonat;
  TCheckListBox* clbMinMax;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // One line per available component, checked by its selection; names by
  // the ids of the components.
  void FillComponents(const std::vector<int32_t>& nameIds, const std::vector<bool>& available,
                      const std::vector<bool>& selected);
  // Per component whether its extremes are searched: the lines in order for
  // the available ones, false for the others.
  void ReadComponents(std::vector<bool>& selected) const;
  // 0 table rows only, 1 extremes only, 2 both.
  void SetOption(uint8_t option);
  uint8_t GetOption() const;
  void cbTablazatClick(TObject* Sender);
  void cbKivonatClick(TObject* Sender);

 private:
  std::vector<bool> available_;
};

// The dialog for a table's options; on OK the choice is written back.
bool EditResultDisplayOptions(TResultOptions& options);
