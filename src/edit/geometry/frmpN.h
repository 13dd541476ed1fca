// The count dialogs of the subdivision tools: one count N for the triangle
// patterns, two counts N1 and N2 for the quadrilateral ones, each 1..200,
// with recognise surfaces. OK keeps the counts in the settings; any other
// close puts the stored counts back, so a cancelled dialog starts the tool
// with them. A picture shows the count being edited.
#pragma once

#include <cstdint>

#include "ui/controls/frPos.h"

class TCheckBox;
class TLabel;
class TTmrSpinEdit;

// A count read from the settings, brought into the dialogs' range 1..200.
int32_t StoredDivisionCount(int32_t value);

class TfrmpN : public TParForm {
 public:
  static constexpr int32_t kHelpContext = 180;
  static constexpr int32_t kPictureQuads = 0, kPictureTriangles = 1;

  explicit TfrmpN(TComponent* AOwner);

  TLabel* Label1 = nullptr;
  TTmrSpinEdit* spN = nullptr;
  TCheckBox* cbFeluletek = nullptr;

  int32_t Count() const;
  bool Recognise() const;
  // The tool's caption and picture (the picture index becomes spN's tag).
  void ShowPicture(int32_t picture);
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;

 private:
  void FormCreate();
  void FormClose();
};

class TfrmpN1N2 : public TParForm {
 public:
  static constexpr int32_t kHelpContext = 180;

  explicit TfrmpN1N2(TComponent* AOwner);

  TLabel *laN1 = nullptr, *laN2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label6 = nullptr,
         *Label7 = nullptr;
  TTmrSpinEdit *spN1 = nullptr, *spN2 = nullptr;
  TCheckBox* cbFeluletek = nullptr;

  int32_t Count1() const;
  int32_t Count2() const;
  bool Recognise() const;
  // Quadrilateral cells (true) or cells cut into triangles: the pictures
  // the two counts show.
  void SetPattern(bool quadCells);
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;

 private:
  void FormCreate();
  void FormClose();
  void OutOfRange(TObject* Sender, int32_t text, int32_t value);
};
