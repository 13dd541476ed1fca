// The joint design window: opened by the main window on the joints of the
// selected nodes and beams, it holds the joint parameters on its pages (end
// plate, bolts and rows, stiffeners) and calculates every joint and
// admissible case when its results page is shown, listing the moment
// resistance, the stiffnesses and the check of every case with the weakest
// case marked. Its work files live in a folder of its own that goes with it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/steel/JointCalculationRun.h"
#include "design/steel/JointCollection.h"
#include "design/steel/JointDiagram.h"
#include "design/steel/JointList.h"
#include "design/steel/JointModel.h"
#include "design/steel/JointParams.h"
#include "design/steel/JointResultTable.h"
#include "design/steel/Object3D.h"
#include "model/stores/DBErrorList.h"
#include "ui/controls/frPos.h"

class TAction;
class TActionList;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TJointTaskPanel;
class TKorvDataBase;
class TKorvTaskDesktop;
class TMetafile;
class TPaintDevice;
class TLabel;
class TPageControl;
class TPanel;
class TRadioGroup;
class TSpeedButton;
class TStringGrid;
class TTabSheet;
class TImageList;
class TToolBar;

class TForm;
class TfrmJointOUT;
class TfrmJointOpen;
class TfrmJointTable;
class TJointMetafileGenerator;

class TfrmJoint : public TParForm {
 public:
  // Page Tags.
  static constexpr intptr_t kPageStiffeners = 1, kPagePlate = 2, kPageBolts = 3, kPageOther = 4, kPageForces = 5,
                            kPageResults = 6;

  TfrmJoint(TComponent* AOwner, TKorvDataBase* db, const joint::TJointView& view);
  ~TfrmJoint() override;

  // The joints of the selection with their forces, the parameters taken
  // from the first; false: the window does not open (Messages say why).
  bool CollectJoints();
  // The parameters into the controls and back.
  void ShowParameters();
  void TakeParameters();
  // The results page's pre-check: false sends the engineer back.
  bool CheckBeforeRun();
  // The run of the results page (nothing when the results are valid); true
  // when results are shown.
  bool RunJointCalculation();
  // What a page change does: the results page runs, a refused run goes back.
  void PageChanged();
  // The parameters stored as the named type name (replaced when the name
  // exists); its index.
  int32_t StoreJointType(const std::string& name);
  // The stored type index into the parameters.
  void ApplyJointType(int32_t index);
  // The toolbar's open and save of a named type through the type dialog:
  // opening over parameters that are no named type asks whether to save
  // them first; saving stores under the name chosen (false when none).
  void OpenJointType();
  bool SaveJointType();
  // The material library: a steel taken becomes the plate's material.
  void ImportPlateMaterial();
  // The type dialog on the window's joints; the caller frees it.
  TfrmJointOpen* MakeTypeDialog(bool saveMode);
  // The caption names the applied type, or says there is none.
  void UpdateCaption();
  // The named type the parameters are, unchanged; 0 none.
  int32_t AppliedJointType() const;
  // OK: parameters that are no named type are saved as one first, asking;
  // false keeps the window open. The type goes to the joints' beams.
  bool AcceptJoints();
  // A value of the pages changed: taken through the rules, the model rebuilt.
  void ParameterChanged();
  // The model marked out of date, then rebuilt and repainted.
  void ObjectChanged();
  // The 3D model rebuilt from the parameters and the panel repainted, when
  // it is out of date.
  void ObjectChange();
  // The solids are drawn as edges only.
  bool WireFrame() const;
  // The detail text of a result row (1-based) in the viewer, shown
  // modally; false for a row without a calculated case.
  bool ShowDetails(int32_t row);
  // The picture of the results page's diagram, fitted to a tall page at the
  // screen's resolution; the caller owns it.
  std::unique_ptr<TMetafile> MakeJointMetafile();
  // Copy: the model's picture as a bitmap on a parameter page, the diagram
  // as a metafile and beside it the same picture as PNG on the results page.
  void CopyPicture();
  // Printing at a scale is offered for the model seen straight on, not for
  // the diagram nor a perspective view.
  bool CanPrintToScale() const;
  // The print dialog on the window's picture, no autosave while it runs.
  void PrintDrawing();
  // The picture saved for the report: the diagram as a metafile, the model
  // as a bitmap; the file written ("" when none).
  std::string SaveReportPicture();
  // What the diagram shows of the last run.
  joint::TJointDiagramInput DiagramInput() const;
  // What the result table shows of the last run.
  joint::TJointTableInput TableInput() const;
  // The result table, owned by the window; the caller shows and frees it.
  TfrmJointTable* MakeTable();
  // The table shown modally, then freed.
  void ShowTable();
  // The row grid and the stiffener list from the parameters.
  void ShowBoltRows();
  // A spacing typed into row `row` (0-based) of the row grid.
  void RowEntered(int32_t row, const std::string& text);
  // The stiffener list's checks into the parameters.
  void StiffenersChecked();
  // The G1 length grid from the joints' lengths, and a length typed into
  // row `row` (0-based).
  void ShowG1Lengths();
  void G1LengthEntered(int32_t row, const std::string& text);
  // The forces page's values read back; only the model follows them.
  void ForcesChanged();
  // The forces page's values, the edits of absent members disabled.
  void ShowForces();
  // The pages' groups and the drawing placed for the window's size.
  void FormResize();
  // Shown, the program's coordinate window steps aside; closed, it shows
  // again when it was visible.
  void HideCoordWindow();
  void RestoreCoordWindow();
  bool CoordWindowWasVisible = false;

  TPageControl* apcJoint = nullptr;
  TTabSheet* tsMerevitesek = nullptr;
  TTabSheet* tsHomloklemez = nullptr;
  TTabSheet* tsCsavarok = nullptr;
  TTabSheet* tsEredmenyek = nullptr;
  TRadioGroup* rgVizszintes = nullptr;
  TRadioGroup* rgDiagonalis = nullptr;
  // The supplementary plates on the column web and on the beam webs, their
  // thicknesses, and the shear area of the first beam's web.
  TGroupBox* gbRatett = nullptr;
  TCheckBox* tbRatett1 = nullptr;
  TCheckBox* tbRatett2 = nullptr;
  TEdit* mredT1 = nullptr;
  TEdit* mredT2 = nullptr;
  TEdit* mredGerincNyirtKMTe = nullptr;
  // The bolts' partial factor.
  TEdit* mredCsavarAnyagBiztTeny = nullptr;
  TEdit* teVastagsag = nullptr;
  TComboBox* mrcAnyag = nullptr;
  TSpeedButton* sbAnyag = nullptr;
  TEdit* teVarratA = nullptr;
  TEdit* teA = nullptr;
  TEdit* teB = nullptr;
  TEdit* teC = nullptr;
  TCheckBox* cbCsavarsor = nullptr;
  TCheckBox* cbMerevites = nullptr;
  TComboBox* mrcNagysag = nullptr;
  TComboBox* mrcMinoseg = nullptr;
  TEdit* mrseSorokSzama = nullptr;
  TEdit* teD = nullptr;
  TCheckBox* cbAutoPozicio = nullptr;
  // The bolts page: the bolt group with the row grid (one row per bolt
  // row: its spacing from the row above, the first from the plate's top
  // edge) over the list of stiffeners between the rows.
  TGroupBox* gbMeretezesCsavarok = nullptr;
  TStringGrid* sgEList = nullptr;
  TGroupBox* gbMerevites = nullptr;
  TCheckListBox* clMerevites = nullptr;
  // The page of the frame kind, the members' partial factor and the G1
  // lengths of the joints (its tab hidden; the first design code has no
  // frame kind nor lengths).
  TTabSheet* tsEgyeb = nullptr;
  TRadioGroup* rgKeret = nullptr;
  TLabel* lblKeret = nullptr;
  TEdit* mredAnyagBiztTeny = nullptr;
  TGroupBox* gbG1 = nullptr;
  TStringGrid* sgG1List = nullptr;
  // The forces page (its tab hidden): per member group (G1, G2, O3, O4) a
  // title and the N, T, M edits; the equilibrium button has no action.
  TTabSheet* tsIgenybevetelek = nullptr;
  std::array<TPanel*, 4> gbIgenybevetel{};
  std::array<TLabel*, 4> lblIgenybevetel{};
  std::array<std::array<TEdit*, 3>, 4> ForceEdits{};
  std::array<std::array<TLabel*, 3>, 4> ForceLabels{};
  TButton* btnEroEll = nullptr;
  // The forces page's values, kN and kNm.
  std::array<std::array<double, 3>, 4> Forces{};
  // The toolbar and its actions.
  TToolBar* tbJoint = nullptr;
  TActionList* alJoint = nullptr;
  // The buttons' glyphs, in the actions' order.
  TImageList* imgJoint = nullptr;
  TAction* acOpen = nullptr;
  TAction* acSave = nullptr;
  TAction* acPrint = nullptr;
  TAction* acCopy = nullptr;
  TAction* acReportFoto = nullptr;
  TAction* acTablazat = nullptr;
  // Opens the result table; enabled while the results are valid.
  TButton* btnTablazat = nullptr;
  // The detail viewer, owned by the window.
  TfrmJointOUT* frmJointOUT = nullptr;
  // Offers the in-process calculator; hidden, disabled and off.
  TCheckBox* cbUseJointCalc = nullptr;

  // The drawing group box, moved onto the page shown, with the view panel
  // on a desktop of its own; edges only while cbDrotvaz is checked.
  TGroupBox* gbRajz = nullptr;
  TKorvTaskDesktop* Desktop = nullptr;
  TJointTaskPanel* Panel = nullptr;
  TCheckBox* cbDrotvaz = nullptr;
  // Copies the picture of the page shown.
  TButton* btnCopy = nullptr;
  // The panel's picture for the print dialog and the report.
  std::unique_ptr<TJointMetafileGenerator> MetafileGen;
  // The joint's 3D model and what it is built by.
  joint::TObject3DList Solids;
  joint::TJointModel Model;
  // The device the solids are being drawn on: each solid takes its colours.
  TPaintDevice* DrawingDevice = nullptr;

  joint::TJointParams Params;
  std::vector<joint::TKijelolesRec> Joints;
  joint::TJointResults Results;
  joint::TJointDiagramState Diagram;
  bool ResultsValid = false;
  // Messages of the collection and of the last run.
  TErrorRecA Messages;
  // Set by the opener: shows a message list under a title text.
  std::function<void(int32_t title, const TErrorRecA& list)> ShowMessages;
  // The calculator: the program beside the main program, or in process
  // while cbUseJointCalc is checked.
  std::string CalculatorProgram;
  joint::TJointInProcess InProcess;
  int32_t Workers = 1;
  const std::string& WorkFolder() const { return workFolder_; }

 private:
  void BuildPages();
  void BuildBoltRows();
  void BuildOtherPage();
  void BuildForcesPage();
  void BuildToolBar();
  void BuildPanel();
  // The rules' messages: a refused value went back to its last one.
  void ShowRuleMessages();
  // The drawing group box on the page shown, the view turned to the page.
  void PlaceDrawing();
  void ColourSolid(int32_t key);
  void UpdateTableAction();
  void ShowList(int32_t title, const TErrorRecA& list);
  // An edit with its label: a program text or a dimension letter, and a unit.
  TEdit* LengthEdit(TWinControl* parent, int top, int32_t labelText, const std::string& name,
                    const std::string& unit);

  TKorvDataBase* db_;
  joint::TJointView view_;
  joint::TJointCollector collector_;
  std::string workFolder_;
  TTabSheet* previousPage_ = nullptr;
  TForm* coordForm_ = nullptr;
  bool changing_ = false;
  // While the controls are filled: their events change nothing.
  bool showing_ = false;
};

// The open joint window (none: nullptr): the print dialog's source.
extern TfrmJoint* JointDesignWindow;

// Opens the window modally on the selection of db under the active view's
// result case; the modal result (mrNone when it did not open).
int32_t ShowJointWindow(TKorvDataBase* db, const joint::TJointView& view,
                        std::function<void(int32_t, const TErrorRecA&)> showMessages);
