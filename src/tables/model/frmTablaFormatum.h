// The column dialog of the table window: every column of a table but its
// row titles, each with a tick for shown; at least one stays shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/SajatGrid.h"
#include "ui/controls/frDefaul.h"

class TButton;

class TfrmTablaFormatum : public TfrmDefault {
 public:
  explicit TfrmTablaFormatum(TComponent* AOwner);

  TTmrDrawGrid* G;
  TButton* btnOK;
  TButton* btnCancel;
  // The table whose columns are chosen (not owned).
  TTmrDrawGrid* SourceGrid = nullptr;
  // Entry i: column i + 1 of the table is shown.
  std::vector<bool> ShownFlags;

  void FormCreate(TObject* Sender);
  void SetGrid(TTmrDrawGrid* grid);
  int32_t CountShown() const;
  std::string GRead(int32_t row, int32_t column) const;
  TGridFrissites GWriting(int32_t row, int32_t column, const std::string& text);
  void FormShow(TObject* Sender);
};
