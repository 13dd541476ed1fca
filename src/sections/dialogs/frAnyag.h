// The material properties dialog: one material record edited by its type,
// national code, standard and name, colours, analysis values (isotropic or
// not), the design values its code and type need, and for concrete the
// strain limits of the stress-strain models.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/Lists.h"
#include "sections/dialogs/MaterialValues.h"
#include "ui/controls/frPara.h"

class TComboBox;
class TEdit;
class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TNotebook;
class TRadioButton;
class TShape;
class TSpeedButton;
class TBevel;
class TTmrEdit;

class TfrmAnyagJellemzok : public TfrmPara {
 public:
  static constexpr int32_t kHelpContext = 192;
  static constexpr int32_t kTextCaption = 4826, kTextPoissonTitle = 470, kTextPoissonTooLarge = 2521;
  static constexpr int32_t kTextOwnCode = 4798;
  // The edits whose change recomputes the effective modulus.
  static constexpr int32_t kModulusTag = 10;

  // modelCode: the open model's design code id, named beside the code list.
  TfrmAnyagJellemzok(TComponent* AOwner, const TMaterialRec& material, int32_t modelCode);

  TComboBox *coTipus = nullptr, *coNSz = nullptr;
  TEdit *teMeSz = nullptr, *teNev = nullptr;
  TShape *shAnyagszin = nullptr, *shKonturszin = nullptr;
  TLabelMertek *laEx = nullptr, *laEy = nullptr, *laPoisson = nullptr, *laHotag = nullptr, *laSuruseg = nullptr;
  TTmrEdit *teEx = nullptr, *teEy = nullptr, *tePoisson = nullptr, *teHotag = nullptr, *teSuruseg = nullptr;
  TRadioButton *rbIzo = nullptr, *rbAnizo = nullptr;
  TGroupBox *gbAnyagPar = nullptr, *gbEpszilonok = nullptr;
  TNotebook* nbMerPar = nullptr;
  TBevel* bvMerPar = nullptr;
  TLabel *laAktualis = nullptr, *laTipus = nullptr, *laSzamPar = nullptr, *laMerPar = nullptr, *laAModell = nullptr;
  TSpeedButton *sbParam = nullptr, *sbEpszilonok = nullptr;
  // The edits of the design pages and of the strain limits, by name.
  std::map<std::string, TTmrEdit*> PageEdits;
  std::map<std::string, TLabelMertek*> PageLabels;
  std::array<TTmrEdit*, 4> StrainEdits{};

  TMaterialRec Material{};
  bool ShowEpsButtons = false;

  void SetMaterial(const TMaterialRec& rec);
  void GetMaterial(TMaterialRec& rec) const;
  void coTipusClick();
  void coNSzChange();
  void rbIzoClick();
  void ShowParameterGroup();
  void UpdatePages();
  void TextChange(TObject* Sender);
  void tePoissonOverflow();
  // The design page shown; -1 for none.
  int32_t ShownPage() const { return shownPage_; }
  // The field that keeps OK from closing ("" for none).
  std::string FirstInvalidEdit() const;
  TWinControl* EditNamed(const std::string& name) const;

 private:
  void FormCreateOwn();
  void FormShowOwn();
  void FormCloseOwn(TCloseAction& action);
  void CodeItemDraw(int index, TRect rect, TOwnerDrawState state);
  TMaterialFields Fields() const;
  int32_t CodeNumber() const;
  void SetColors(int32_t fill, int32_t contour);

  int32_t modelCode_ = 0;
  int32_t shownPage_ = -1;
  bool loading_ = false;
  std::vector<int32_t> codeSlots_;
};
