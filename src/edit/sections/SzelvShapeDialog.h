// The common design of the section editor's parametric shape dialogs: the
// size edits with their unit labels, the rotation, a preview picture with
// the letters of the sizes, and point markers on the picture of which the
// selected one (under a red ring) becomes the shape's insertion point.
//
// The opener writes the result fields, shows the dialog modally and reads
// them back; closing writes them whatever the modal result. Sizes that make
// no valid shape are reported and mended at once, so OK is only ever
// enabled with valid sizes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/sections/SzelvShapeGeometry.h"
#include "platform/vcl/Form.h"

class TBitmap;
class TButton;
class TDrawBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TShape;
class TTmrEdit;
class TCanvas;

struct TShapeDialogLayout {
  int32_t Markers = 5;
  int32_t SizeRows = 1;
  // The I-shape keeps its rotation on the form, the others in a group.
  bool AngleGroup = true;
};

class TSzelvShapeDialog : public TForm {
 public:
  TSzelvShapeDialog(TComponent* AOwner, const TShapeDialogLayout& layout);
  ~TSzelvShapeDialog() override;

  TGroupBox* gbElem = nullptr;
  TLabel* lblElem = nullptr;
  TDrawBox* Kep = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TLabel* lblMeretek = nullptr;
  TGroupBox* gbSzog = nullptr;  // null on the I-shape
  TLabel* lbSzog = nullptr;
  TLabelMertek* lmSzog = nullptr;
  TTmrEdit* teSzog = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnESC = nullptr;
  TShape* Ring = nullptr;
  std::vector<TShape*> Markers;

  // Result fields.
  double Angle = 0;  // degrees
  int32_t InsertPoint = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Checks the sizes, mends invalid ones, draws the picture.
  void Redraw(TObject* Sender);
  void PanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BClick(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void KepMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  int32_t Selected() const { return selected_; }
  // Where marker k stands on the picture (its centre, picture pixels).
  TPoint MarkerPoint(int32_t k) const { return spots_.at(size_t(k)).At; }
  bool MarkerShown(int32_t k) const { return spots_.at(size_t(k)).Shown; }
  int32_t MarkerCount() const { return int32_t(spots_.size()); }
  // The picture as last drawn, which the image shows.
  const TBitmap& Picture() const { return *picture_; }
  // The picture point of the picture's centre.
  TPoint PictureCentre() const;

 protected:
  // A size edit with its unit label in the sizes group, row 0 on top.
  TLabelMertek* AddSize(const char* labelName, const char* editName, int32_t row, TTmrEdit*& edit);
  // A letter of the picture, a child of the picture's group.
  TLabel* AddLetter(const char* name);
  // Puts the value (internal unit) into the edit as a general number in the
  // unit shown, so that no rounding of the display undoes a repair.
  static void SetSizeText(TLabelMertek* label, double internal);
  // 1 of the unit shown, in internal units.
  static double DisplayOne(TLabelMertek* label);

  virtual void SetTexts() = 0;
  virtual void ResultsToLabels() = 0;
  virtual void LabelsToResults() = 0;
  virtual bool ParametersValid() = 0;
  virtual void Repair() = 0;
  // Draws the valid shape into the picture and places the markers.
  virtual void DrawShape(TCanvas& c, double alpha) = 0;
  virtual void HideLetters() {}
  // The colour scheme entry of the markers' fill.
  virtual int32_t MarkerColorEntry() const = 0;
  virtual int32_t MarkerOfInsertPoint(int32_t point) const { return point; }
  virtual int32_t InsertPointOfMarker(int32_t marker) const { return marker; }

  // Moves marker k onto a picture point.
  void PlaceMarker(int32_t k, TPoint at, bool shown = true);
  // Puts a letter with its top-left corner on a picture point (or out of sight).
  void PlaceLetter(TControl* letter, TPoint topLeft);
  void HideLetter(TControl* letter);
  void SelectMarker(int32_t k);
  double AngleRadians() const;
  TColor SchemeColor(int32_t entry) const;

  static constexpr int32_t kHiddenLeft = -22;
  // Colour scheme entries of the pictures.
  static constexpr int32_t kBackground = 1, kLetter = 67, kThinOutline = 96, kThinFill = 97, kSolidOutline = 98,
                           kSolidFill = 99;

 private:
  void PlaceRing();
  void DrawOnce();

  std::unique_ptr<TBitmap> picture_;
  std::vector<TMarkerSpot> spots_;
  int32_t selected_ = 0;
  bool redrawing_ = false;
};

// The texts of the invalid-size message.
constexpr int32_t kTextInvalidSizesTitle = 4640, kTextInvalidSizes = 4641;
