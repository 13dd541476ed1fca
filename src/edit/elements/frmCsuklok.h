// The end releases dialog: per end of a beam and degree of freedom whether
// the end is rigid, released or (bending rotations) semi-rigid, the spring
// stiffnesses and the optional limit moments. It edits two release codes
// and builds the end blocks on OK; the bar dialog owns one for its run.
#pragma once

#include <array>
#include <string>

#include "edit/elements/ReleaseCodes.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TDrawBox;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TTmrCombo;

class TfrmCsuklok : public TfrmPara {
 public:
  explicit TfrmCsuklok(TComponent* AOwner);

  TReleaseEndBlock StartBlock{};
  TReleaseEndBlock EndBlock{};

  void SetStartCode(const std::string& code);
  void SetEndCode(const std::string& code);
  const std::string& GetStartCode() const { return codes_.StartCode; }
  const std::string& GetEndCode() const { return codes_.EndCode; }

  // A click on the button of the tag (end, degree of freedom, state).
  void RadioClick(int tag, bool byUser);
  void UpdateOk();

  // The buttons by tag: [end 0..1][dof 0..5][state 0..2] (null where none).
  std::array<std::array<std::array<TRadioButton*, 3>, 6>, 2> Buttons{};
  TTmrCombo *coCsi = nullptr, *coCsj = nullptr;
  // Stiffness about y and z at the start, then at the end.
  TLabelMertek *lmThy = nullptr, *lmThz = nullptr, *lmjThy = nullptr, *lmjThz = nullptr;
  // Limit moments about y and z at the start, then at the end, with their boxes.
  TLabelMertek *laHyyi = nullptr, *laHzzi = nullptr, *laHyyj = nullptr, *laHzzj = nullptr;
  TCheckBox *cbHyyi = nullptr, *cbHzzi = nullptr, *cbHyyj = nullptr, *cbHzzj = nullptr;
  // The pictures: the symbols heading the radio columns of each end, and
  // each end's code as a row of symbols; DrawBox1 shows the bar with its
  // releases.
  TDrawBox *dbiFej = nullptr, *dbjFej = nullptr, *dbI = nullptr, *dbJ = nullptr;

 private:
  void FormCreate();
  void ShowCodes();
  void SelectPresets();
  void UpdateFields();
  void RepaintPictures();
  void DrawBox1Draw();
  void DrawHeader(TDrawBox& box);
  void DrawCode(TDrawBox& box, int end);
  std::array<double, 4> Stiffnesses() const;
  TReleaseCodes codes_;
  bool showing_ = false;
};
