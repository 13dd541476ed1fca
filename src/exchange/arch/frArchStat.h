// The conversion settings of the build tool: one page per kind of the
// selected architectural objects, with the material, the thickness or the
// section, the element kind and the supports and hinges; confirmed, it
// checks its input, hides and runs the conversion of the selected objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/arch/ArchStatConversion.h"
#include "ui/controls/frDefaul.h"

class TButton;
class TCheckListBox;
class TCheckBox;
class TComboBox;
class TFrameBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TPageControl;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TShape;
class TTmrECombo;

class TfrmArchStat : public TfrmDefault {
 public:
  TfrmArchStat(TComponent* AOwner, TKorvDataBase& db);

  // The surface pages' controls: slab, wall, roof.
  struct TSurfaceControls {
    TTabSheet* Sheet = nullptr;
    TGroupBox* Group = nullptr;
    TComboBox* Material = nullptr;
    TSpeedButton* MaterialLibrary = nullptr;
    TLabelMertek* ThicknessLabel = nullptr;
    // Offers the thicknesses of the model's objects of the kind.
    TTmrECombo* Thickness = nullptr;
    TRadioButton* Max = nullptr;   // each object's thickest layer
    TRadioButton* All = nullptr;   // measured from each object
    TRadioButton* User = nullptr;  // the field
    TRadioButton* First = nullptr;   // slab plate, wall membrane
    TRadioButton* Second = nullptr;  // shell
    TGroupBox* AV = nullptr;
    TLabel* LayersLabel = nullptr;
    TCheckListBox* Layers = nullptr;
    // The layers the selected objects share are listed to tick.
    bool ListShown = false;
    std::vector<float> LayerThickness;
  };
  struct TLineControls {
    TTabSheet* Sheet = nullptr;
    TGroupBox* Group = nullptr;
    TComboBox* Material = nullptr;
    TSpeedButton* MaterialLibrary = nullptr;
    TComboBox* Section = nullptr;
    // The section library (Tag the kind) and the section editor (Tag minus
    // the kind).
    TSpeedButton* SectionLibrary = nullptr;
    TSpeedButton* NewSection = nullptr;
  };

  TPageControl* pcArchiCAD = nullptr;
  TSurfaceControls Fodem, Fal, Teto;
  TLineControls Oszlop, Gerenda;
  TCheckBox* cbFalAlsoVeg = nullptr;
  TCheckBox* cbFalKonv = nullptr;
  TSpeedButton* sbF1 = nullptr;
  TSpeedButton* sbF2 = nullptr;
  TFrameBox* fbFal = nullptr;
  TCheckBox* cbOszlopAlsoVeg = nullptr;
  TCheckBox* cbOszlopKonv = nullptr;
  TSpeedButton* sbOy1 = nullptr;
  TSpeedButton* sbOz1 = nullptr;
  TSpeedButton* sbOy2 = nullptr;
  TSpeedButton* sbOz2 = nullptr;
  // Name the columns of the hinge buttons: the local axis each releases.
  TLabel* laOy = nullptr;
  TLabel* laOz = nullptr;
  TFrameBox* fbOszlop = nullptr;
  TRadioButton* rbGerendaBorda = nullptr;
  TRadioButton* rbGerendaRud = nullptr;
  TLabel* laTitle = nullptr;
  TLabel* laDb = nullptr;
  // Under the title, in the colour the views draw the kind in.
  TShape* shLine = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void pcArchiCADChange(TObject* Sender);
  void RadioClick(TObject* Sender);
  void ChecklistClickCheck(TObject* Sender);
  // Typing a slab thickness unticks the layers it would be the sum of.
  void VastKeyPress(TObject* Sender, char32_t& Key);
  void VastLabelClick(TObject* Sender);
  // A material from the library: chosen on the button's page (Tag the kind).
  void AnyagtarClick(TObject* Sender);
  // Sections from the library or the editor: the first new one chosen.
  void SzelvenytarClick(TObject* Sender);
  void sbClick(TObject* Sender);
  void cbFalAlsoVegClick(TObject* Sender);
  void cbFalKonvClick(TObject* Sender);
  void cbOszlopAlsoVegClick(TObject* Sender);
  void cbOszlopKonvClick(TObject* Sender);

  // The settings the pages show now.
  TArchStatSettings Settings() const;
  // True when every shown page has a material and, where its field is
  // enabled, a thickness; otherwise the failing page is made active.
  bool Validate();
  void ApplyConversion();

 private:
  // The tab of a kind with its group box and material list, which every
  // kind's page starts with; p is the page's name without its prefix.
  void BuildPageHead(TTabSheet*& page, TGroupBox*& box, TComboBox*& material, TSpeedButton*& library,
                     int32_t kind, const char* sheet, const char* group, const std::string& p);
  // The model's materials and sections into the lists; what a list showed
  // stays chosen.
  void FillMaterialLists();
  void FillSectionLists();
  void BuildSurfacePage(TSurfaceControls& c, int32_t kind, const char* sheet, const char* group);
  void BuildLinePage(TLineControls& c, int32_t kind, const char* sheet, const char* group);
  TSpeedButton* HingeButton(TWinControl* parent, const char* name, int left, int top);
  TTabSheet* SheetOfKind(int32_t kind) const;
  void ShowLayers(TSurfaceControls& c, const TArchLayerSummary& summary);
  // Selected objects of kind 1..5; 0 for any other.
  int32_t SelectedOfKind(int32_t kind) const { return kind >= 1 && kind <= 5 ? counts_[size_t(kind - 1)] : 0; }

  TKorvDataBase& db_;
  std::array<int32_t, 6> counts_{};
  int hingeGroups_ = 100;
};
