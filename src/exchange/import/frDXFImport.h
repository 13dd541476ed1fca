// The options of a DXF import: into the model as nodes and lines or as a
// background drawing, overwriting or adding, the unit of the file's
// coordinates, the chords' deviation and the joining tolerance, and the
// base plane the drawing lies in. OK imports at once; the placing button
// closes it with OK and asks for the drawing to be placed by two picks.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"

class TButton;
class TCheckBox;
class TComboBox;
class TFrameBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrEdit;

class TfrmDXFImport : public TfrmPara {
 public:
  explicit TfrmDXFImport(TComponent* AOwner);

  TLabel* lbRajzTip = nullptr;
  TRadioButton* rbAktHal = nullptr;
  TRadioButton* rbHatAbr = nullptr;
  TLabel* lbBetMod = nullptr;
  TRadioButton* rbFelulir = nullptr;
  TRadioButton* rbBovit = nullptr;
  TLabel* lbDXFParam = nullptr;
  TLabel* lbDXF = nullptr;
  TComboBox* cbKoord = nullptr;
  TLabelMertek* lbMaxElt = nullptr;
  TTmrEdit* teMaxElt = nullptr;
  TLabelMertek* lbEllInt = nullptr;
  TTmrEdit* teEllInt = nullptr;
  TLabel* laElhelyezes = nullptr;
  TCheckBox* cbBasePlane = nullptr;
  TRadioButton* rbXY = nullptr;
  TRadioButton* rbXZ = nullptr;
  TRadioButton* rbYZ = nullptr;
  TFrameBox* FrameBox1 = nullptr;
  TButton* btnElhelyezes = nullptr;

  // Set by the placing button.
  bool PlacingRequested = false;
  // Set by the task before showing: a background drawing of this file is
  // already in the model, so it can only be overwritten.
  bool DrawingLoaded = false;

  // 1 X-Y, 0 X-Z, 2 Y-Z, 3 no base plane chosen: the reader's plane codes.
  int32_t GetPlane() const;
  // The unit number of the chosen item: 1 mm ... 7 yd.
  int32_t LengthUnit() const;
  void SetLengthUnit(int32_t unit);
  // In metres.
  double MaxDeviation() const;
  double Tolerance() const;
  bool IntoModel() const;
  bool Overwrite() const;

  void FormCreate();
  void FormShow(TObject* Sender);
  void btnElhelyezesClick();
  void RadioClick(TObject* Sender);
  void cbBasePlaneClick();
  void rbImportModeClick();

 private:
  TPanel* modePanel_ = nullptr;
  TPanel* loadPanel_ = nullptr;
  TPanel* planePanel_ = nullptr;
};
