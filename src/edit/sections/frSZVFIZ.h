// The dialog of the two thin-walled standard shapes of the section editor:
// the thin-walled I-section and the closed rectangular hollow section, welded
// or cold-formed. Its preview is the real section, built by the section
// list's own builders and drawn by the list, turned by the angle, with
// dimension lines that turn with it; the insertion point is picked among the
// section's five stress points with the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types/GraphicsTypes.h"
#include "ui/controls/frPara.h"

class TBevel;
class TControl;
class TLabel;
class TLabelMertek;
class TPnlPaintDevice;
class TSpeedButton;
class TSzelvenyList;
class TTmrEdit;
struct TSzerkShapeMemory;

// Process codes of the box builder.
enum : uint8_t { kThinColdFormed = 2, kThinWelded = 3 };

// Which dimension fails the checks on OK, in the order t_f, t_w, b, h: the
// tag of its edit (1 t_f, 2 t_w, 3 b, 4 h), 0 when all hold. The box needs
// room for two walls across its width, the I-section for one.
int32_t FirstInvalidThinDimension(bool boxMode, double tf, double tw, double b, double h);

class TfrmVFI_Zart : public TfrmPara {
 public:
  static constexpr int32_t kTextDimensions = 4636, kTextAngleTitle = 4642, kTextProcess = 2584,
                           kTextWelded = 5155, kTextColdFormed1 = 5156, kTextColdFormed2 = 5157,
                           kTextTf = 5158, kTextTw = 5159, kTextB = 5160, kTextH = 5161,
                           kTextCaptionI = 4645, kTextCaptionBox = 5162, kTextInvalid = 5163,
                           kTextErrorTitle = 470, kTextOk = 4724, kDocTextAngle = 348;
  static constexpr int32_t kTextLetterB = 2369, kTextLetterH = 2370, kTextLetterTw = 2372, kTextLetterTf = 2373;
  static constexpr int32_t kQuantitySectionSize = 10, kQuantityAngle = 3;
  static constexpr int32_t kPreviewWidth = 196, kPreviewHeight = 223;
  // A stress point answers the mouse this near, in pixels, either way.
  static constexpr int32_t kPickReach = 6;

  explicit TfrmVFI_Zart(TComponent* AOwner);
  ~TfrmVFI_Zart() override;

  TBevel* gbMeretek = nullptr;
  TLabel* lblMeretek = nullptr;
  TTmrEdit* teH = nullptr;
  TTmrEdit* teB = nullptr;
  TTmrEdit* teTW = nullptr;
  TTmrEdit* teTF = nullptr;
  TLabelMertek* lmH = nullptr;
  TLabelMertek* lmB = nullptr;
  TLabelMertek* lmTW = nullptr;
  TLabelMertek* lmTF = nullptr;
  TBevel* gbSzog = nullptr;
  TLabel* lbSzog = nullptr;
  TTmrEdit* teSzog = nullptr;
  TLabelMertek* lmSzog = nullptr;
  TBevel* gbGyartas = nullptr;
  TLabel* laGyartas = nullptr;
  TSpeedButton* sbHegesztett = nullptr;
  TSpeedButton* sbHajlitott = nullptr;
  TBevel* Bevel1 = nullptr;

  // Results, in metres and degrees; the insertion point numbered from 1.
  double Tf = 0, Tw = 0, B = 0, H = 0, Angle = 0;
  int32_t InsertPoint = 1;
  // The stress point under the mouse, or -1.
  int32_t HoveredPoint = -1;
  // One pixel position per stress point of the last preview.
  std::vector<TPoint> PointPositions;
  // The labels the checks go through, in the order t_f, t_w, b, h.
  std::vector<TLabelMertek*> CheckList;

  void SetMode(bool iMode);
  bool IsIMode() const { return iMode_; }
  void SetProcess(uint8_t code);
  uint8_t GetProcess() const;
  void LoadValues();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void DrawBox1Draw();
  void TextEditChange();
  void sbHegesztettClick();
  void DrawBox1MouseMove(int32_t x, int32_t y);
  void DrawBox1MouseDown(int32_t x, int32_t y);
  // The preview's section list (empty when the values are refused).
  const TSzelvenyList* PreviewList() const { return list_.get(); }

 private:
  void ReadValues();
  void DrawDimensions(TCanvas& c, double u);
  bool iMode_ = false;
  std::vector<TControl*> dimensionControls_, angleControls_;
  std::unique_ptr<TSzelvenyList> list_;
  std::unique_ptr<TPnlPaintDevice> device_;
};

// The opening by the section editor: the remembered values of the mode go
// in; on OK the accepted values, point and process (box mode) are
// remembered, and true is returned for the placing tool to start with them.
bool RunThinWalledDialog(bool boxMode, TSzerkShapeMemory& memory);
