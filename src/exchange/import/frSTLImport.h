// The options of an STL import: the unit of the file's coordinates, the
// tolerance within which corners, edges and triangles are joined, and
// whether the surface replaces the model or is added to it. The caller
// shows it modally and reads the choice back after OK.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/frPara.h"

class TComboBox;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TTmrEdit;

class TfrmSTLImport : public TfrmPara {
 public:
  // fileName: the name (without folder) the caption shows.
  TfrmSTLImport(TComponent* AOwner, const std::string& fileName);

  TLabel* lbDXFParam = nullptr;
  TLabel* lbDXF = nullptr;
  TComboBox* cbKoord = nullptr;
  TLabelMertek* lbEllInt = nullptr;
  TTmrEdit* teEllInt = nullptr;
  TLabel* lbBetMod = nullptr;
  TRadioButton* rbFelulir = nullptr;
  TRadioButton* rbBovit = nullptr;

  // The chosen unit of the file's coordinates: 1 mm, 2 cm, 3 dm, 4 m, 5 in,
  // 6 ft, 7 yd.
  int32_t LengthUnit() const;
  void SetLengthUnit(int32_t unit);
  // In metres.
  double Tolerance() const;
  bool Overwrite() const;
};
