/*
 * Runs the steel joint design window, from the bars selected in the model to a named joint type
 * written back to them. CollectJoints loads the selection into Params, the one parameter set that
 * the pages edit. An edit's handler calls TakeParameters, which hands changed values to the rules
 * in Params, shows their messages and writes the outcome back into the controls; ObjectChanged
 * then rebuilds the drawn solids. Opening the results page checks the bolt layout and runs the
 * calculation. ResultsValid and Params.ResultsValid must both hold before the diagram or the table
 * uses the results.
 */
#include "design/steel/ui/frmJoint.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/ui/JointMetafileGenerator.h"
#include "design/steel/ui/JointTaskPanel.h"
#include "design/steel/ui/frmJointOUT.h"
#include "design/steel/ui/frmJointOpen.h"
#include "edit/elements/ElemHooks.h"
#include "edit/elements/LibraryButtons.h"
#include "design/steel/ui/frmJointTable.h"
#include "design/steel/ui/frmJointProgress.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "design/steel/JointTypeRecord.h"
#include "design/steel/JointWindowLayout.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBJointObj.h"
#include "platform/vcl/Dialogs.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "graphics/devices/devWMF.h"
#include "model/AutoSaveTimer.h"
#include "platform/gdi/Bitmap.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "reports/SaveDrawing.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/ToolGlyphs.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/views/TaskDesktop.h"

namespace {

// kTxtForceGroup1 is the base of consecutive ids: BuildForcesPage adds the group index to it, so
// groups 0 to 3 take 13073 to 13076. The next id, 13077, is already the caption of the equilibrium
// button.
constexpr int32_t kTxtJointCaption = 5526, kTxtPageStiffeners = 5530, kTxtPagePlate = 5532, kTxtPageBolts = 5533,
                  kTxtPageResults = 1888, kTxtHorizontal = 5537, kTxtNoStiffener = 3910, kTxtStiffener1 = 5551,
                  kTxtStiffener2 = 5552, kTxtStiffenerBoth = 5553, kTxtThickness = 2202, kTxtMaterial = 541,
                  kTxtWeld = 5545, kTxtExtensionRow = 5544, kTxtExtensionStiffener = 5531, kTxtBoltSize = 5546,
                  kTxtBoltGrade = 5547, kTxtRowCount = 5548, kTxtAutoPosition = 5549, kTxtRunFailed = 5557,
                  kTxtManualLayout = 5512, kTxtUseJointCalc = 12993,
                  kTxtJointsRefused = 13004, kTxtSaveType = 5540, kTxtWireFrame = 13007, kTxtNoJointType = 5606, kTxtCopy = 1479, kTxtTable = 5556,
                  kTxtStiffenerBelowRow = 5527, kTxtOpenType = 5554, kTxtSaveTypeAction = 5555, kTxtPrintAction = 2427,
                  kTxtPrintHint = 287, kTxtCopyHint = 3987, kTxtReportPicture = 1566, kTxtReportPictureHint = 403,
                  kTxtPageForces = 5535, kTxtForceN = 13070, kTxtForceT = 13071, kTxtForceM = 13072,
                  kTxtForceGroup1 = 13073, kTxtEquilibrium = 13077, kTxtDiagonal = 5539, kTxtWebPlates = 5541,
                  kTxtColumnWebPlate = 5538, kTxtBeamWebPlates = 13078, kTxtWebShearArea = 5610,
                  kTxtBoltFactor = 5550, kTxtPageOther = 5534, kTxtSwayFrame = 13079, kTxtNonSwayFrame = 13080,
                  kTxtFrame = 13081, kTxtGammaM0 = 13082, kTxtG1Lengths = 13083, kTxtG1LengthRow = 5604,
                  kTxtOpenOverUnsaved = 5605, kTxtMaterialLibrary = 3883;
// The size the controls are first laid out for. Bottom controls are placed from the height, the
// wire frame box at 560 - 36 = 524 for example, and their anchors carry them along when the window
// is resized.
constexpr int kJointWindowWidth = 900, kJointWindowHeight = 560;
// The toolbar above the pages.
constexpr int kJointToolBarHeight = 26;
// The quantities of the forces page's values.
constexpr int32_t kJointForceQuantity = 30, kJointMomentQuantity = 31;
// The quantity of the G1 lengths, as the result table shows them.
constexpr int32_t kJointLengthQuantity = 5;
// The Tag of the first force edit (N of G1); N, T, M of each group follow.
constexpr intptr_t kJointFirstForceTag = 14;
// The row grid: its row height and its label column.
constexpr int kJointRowHeight = 20, kJointRowLabelWidth = 60;
// Where the row grid starts in the bolt group, below the bolt controls.
constexpr int kJointRowGridTop = 182;
// The page control's tabs and frame around a page.
constexpr int kJointPageFrame = 30;
// The room the controls of a parameter page keep left of the drawing.
constexpr int kJointControlsWidth = 255;
constexpr int32_t kJointFormNumber = 93;
constexpr WORD kJointKeyEscape = 27;
constexpr int32_t kTxtPictureCreator = 3841, kTxtPictureModel = 3843, kTxtMakingPicture = 3996;
// The print dialog's source kind of the joint window.
constexpr int32_t kJointPrintSource = kDrawingSourceSteelJoint;
// A perspective or skew view: no scale on paper.
constexpr uint8_t kJointFreeViewKind = 3;
// The program's major version in a picture's creator text.
constexpr int32_t kJointPictureVersion = 7;
// The output flag of a cleared picture: a metafile starts empty.
constexpr uint8_t kJointPictureClearedFlag = 8;
// Where the diagram starts on the results page, below the table button.
constexpr int kJointResultsTop = 32;
// Where a page's value edits start.
constexpr int kJointEditLeft = 140;
// The parameters are held in metres and square metres while the edits show millimetres, so typed
// text is read with these factors.
constexpr double kJointMetresPerMm = 0.001, kJointSquareMetresPerMm2 = 1e-6;

// A length in m as whole tenths of millimetres.
std::string JwMm(double metres) {
  char buf[32];
  // Multiplying by 10000 makes tenths of a millimetre the whole units that are rounded: 0.01234 m
  // gives 123.4, rounds to 123 and becomes 12.3 mm.
  const double mm = std::round(metres * 10000) / 10;
  // A tiny negative length rounds to minus zero, which would print with a sign. It compares equal
  // to 0, so the plain 0.0 is printed in its place.
  const auto r = std::to_chars(buf, buf + sizeof buf, mm == 0 ? 0.0 : mm, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

// An area in m² as whole tenths of square millimetres.
std::string JwMm2(double squareMetres) {
  char buf[32];
  // The same rounding for areas, with 1e7 tenths of a square millimetre in a square metre:
  // 0.00123456 m² gives 12345.6, rounds to 12346 and shows as 1234.6.
  const double mm2 = std::round(squareMetres * 1e7) / 10;
  const auto r = std::to_chars(buf, buf + sizeof buf, mm2 == 0 ? 0.0 : mm2, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

// A partial factor to three decimals.
std::string JwFactor(double f) {
  char buf[32];
  // The three decimals are fixed, so 1.25 shows as 1.250. TakeParameters compares the edits' text
  // with this form to find out whether a factor was changed.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::round(f * 1000) / 1000, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

// A program text formatted with a version number: as the major version, or
// as major and minor where the text has room for both.
std::string JwFormatNumber(int32_t text, int32_t major) {
  // Relies on Format throwing when the text's placeholders do not fit the arguments. With 7, a
  // text with one placeholder gets 7, one with two gets 7 and 0, and a text that fits neither
  // comes back unformatted.
  try {
    return Format(ProgramText(text), major);
  } catch (const std::exception&) {
  }
  try {
    return Format(ProgramText(text), major, 0);
  } catch (const std::exception&) {
    return ProgramText(text);
  }
}

// A value's label with its unit, when the unit has a name.
std::string JwLabel(const std::string& text, const std::string& unit) {
  return unit.empty() ? text : text + " [" + unit + "]";
}

// Lists the model's materials in store order, whatever their kind. Store numbers start at 1, so
// material m stands at index m - 1, and nothing may be skipped or sorted here. The table is built
// anew on each call and so includes materials imported a moment before.
std::vector<joint::TJointMaterialItem> JwMaterialTable(const TKorvDataBase& db) {
  std::vector<joint::TJointMaterialItem> table;
  for (int64_t i = 1; i <= db.Materials().Count(); ++i) {
    TMaterialRec m;
    db.Materials().GetMaterial(i, m);
    table.push_back({m.Name.Get(), m.Kind, m.Standard});
  }
  return table;
}

// Shows the progress of a run in a window that is not modal. The run keeps the caller busy, so
// Begin and Advance process the waiting messages themselves; without that the bar would not
// repaint and a click could not reach the form.
class TJointWindowProgress : public joint::TJointRunProgress {
 public:
  explicit TJointWindowProgress(TComponent* owner) : form_(NewForm<TfrmJointProgress>(owner)) {}
  // The form lives as long as this object, so it also goes away when the run throws.
  ~TJointWindowProgress() override { form_->Free(); }
  void Begin(int32_t total) override {
    form_->pbCalc->SetMin(0);
    form_->pbCalc->SetMax(total);
    form_->pbCalc->SetPosition(0);
    form_->Show();
    Application->ProcessMessages();
  }
  void Advance(int32_t done) override {
    form_->pbCalc->SetPosition(done);
    Application->ProcessMessages();
  }
  bool StopRequested() override { return form_->Stop; }

 private:
  TfrmJointProgress* form_;
};

}  // namespace

// The joint window that was opened last, or null. The constructor sets it and the destructor
// clears it.
TfrmJoint* JointDesignWindow = nullptr;

TfrmJoint::TfrmJoint(TComponent* AOwner, TKorvDataBase* db, const joint::TJointView& view)
    : TParForm(AOwner), db_(db), view_(view), collector_(*db, view) {
  SetName("frmJoint");
  SetClientWidth(kJointWindowWidth);
  SetClientHeight(kJointWindowHeight);
  fbAbrak->SetVisible(false);
  // The pages come before the panel, because BuildPanel puts the drawing on one of them and
  // PlaceDrawing asks the page control which page is active.
  BuildPages();
  // The solids must be ready before BuildPanel: it ends in PlaceDrawing, which already builds the
  // model into them through ObjectChanged.
  Solids.Create(32, [this](int32_t key, bool&) { ColourSolid(key); });
  BuildPanel();
  MetafileGen = std::make_unique<TJointMetafileGenerator>(this);
  JointDesignWindow = this;
  // Handed to each run as its working folder. The destructor removes it with all it contains.
  workFolder_ = sys::CreatePrivateTempFolder("korvjoint");
  CalculatorProgram = ProgramFolder() + "joint";
  // One processor is left free for the rest of the system, but there is at least one worker: 8
  // processors give 7 workers, and a single one gives 1.
  Workers = std::max(1, sys::ProcessorCount() - 1);
  Params.DesignCode = db_->GetDesignCode();
  // The first design code knows no frame kind nor G1 lengths.
  rgKeret->SetVisible(Params.DesignCode != 0);
  gbG1->SetVisible(Params.DesignCode != 0);
  // The calculator in process, offered only through the hidden switch.
  InProcess = [](const std::string& input) -> int32_t {
    // An exception is turned into a result code here, so the run sees a failed calculation and not
    // a C++ exception from the calculator.
    try {
      TJointCalc calc;
      return calc.Execute(input, true, nullptr, nullptr, 0);
    } catch (...) {
      return jrFailed;
    }
  };
  // Gives the parameters a complete default state, which stands until CollectJoints applies the
  // data of the selected bars.
  Params.SetDefaultSections();
  Params.UpdateParameters(joint::kNoTag, joint::kNoTag, false);
  // Esc never closes the window: only Cancel does.
  OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) {
    if (key == kJointKeyEscape) key = 0;
    FormKeyDown(s, key, shift);
  };
  Constraints()->SetMinWidth(kJointWindowMinSize);
  Constraints()->SetMinHeight(kJointWindowMinSize);
  // The page control follows the window by its anchors: its own size is
  // the one the pages are laid out for.
  apcJoint->OnResize = [this](TObject*) { FormResize(); };
  // The first layout. The boxes of the forces page have no bounds until this call, since
  // BuildForcesPage only creates them.
  FormResize();
  // After the base's own show and close: placement first, then the
  // coordinate window.
  auto baseShow = OnShow;
  // The base's handler is copied into the lambda and called from it. Assigning OnShow without that
  // would drop the base's own work, and the same holds for OnClose below.
  OnShow = [this, baseShow](TObject* s) {
    if (baseShow) baseShow(s);
    HideCoordWindow();
  };
  auto baseClose = OnClose;
  OnClose = [this, baseClose](TObject* s, TCloseAction& a) {
    RestoreCoordWindow();
    if (baseClose) baseClose(s, a);
  };
  OnCreate = [this](TObject* s) {
    FormCreate(s);
    // The window's placement is kept under its own number.
    SetFormNumber(kJointFormNumber);
    UpdateCaption();
  };
}

TfrmJoint::~TfrmJoint() {
  // Does nothing after a normal close, because the first restore sets coordForm_ to null. It
  // covers a window that is freed without having been closed.
  RestoreCoordWindow();
  // Cleared only when it still points here, so that freeing an older window leaves the pointer of
  // a newer one alone.
  if (JointDesignWindow == this) JointDesignWindow = nullptr;
  if (!workFolder_.empty()) sys::RemoveFolderTree(workFolder_);
}

// Creates a label and an edit in one row. The label shows program text labelText, or name when the
// id is 0, followed by the unit when there is one. The value is taken when the edit is left and
// not at each key, so half-typed numbers never reach the rules. Counts and factors use it too,
// with an empty unit.
TEdit* TfrmJoint::LengthEdit(TWinControl* parent, int top, int32_t labelText, const std::string& name,
                             const std::string& unit) {
  auto* label = new TLabel(this);
  label->SetParent(parent);
  label->SetBounds(12, top + 3, kJointEditLeft - 16, 18);
  label->SetCaption(JwLabel(labelText ? ProgramText(labelText) : name, unit));
  auto* edit = new TEdit(this);
  edit->SetParent(parent);
  edit->SetBounds(kJointEditLeft, top, 90, 22);
  edit->OnExit = [this](TObject*) { ParameterChanged(); };
  return edit;
}

void TfrmJoint::BuildPages() {
  apcJoint = new TPageControl(this);
  apcJoint->SetName("apcJoint");
  apcJoint->SetParent(this);
  apcJoint->SetBounds(8, 8 + kJointToolBarHeight, kJointWindowWidth - 16,
                      kJointWindowHeight - 52 - kJointToolBarHeight);
  apcJoint->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto page = [this](const char* name, intptr_t tag, int32_t caption) {
    auto* p = new TTabSheet(this);
    p->SetName(name);
    p->SetPageControl(apcJoint);
    // The tag is the page's identity: PlaceDrawing, PageChanged, CopyPicture and others decide by
    // it what to draw or do.
    p->Tag = tag;
    p->SetCaption(ProgramText(caption));
    return p;
  };
  tsMerevitesek = page("tsMerevitesek", kPageStiffeners, kTxtPageStiffeners);
  tsHomloklemez = page("tsHomloklemez", kPagePlate, kTxtPagePlate);
  tsCsavarok = page("tsCsavarok", kPageBolts, kTxtPageBolts);
  tsEgyeb = page("tsEgyeb", kPageOther, kTxtPageOther);
  tsIgenybevetelek = page("tsIgenybevetelek", kPageForces, kTxtPageForces);
  // Their values are the program's: the engineer never reaches the pages.
  tsEgyeb->SetTabVisible(false);
  tsIgenybevetelek->SetTabVisible(false);
  tsEredmenyek = page("tsEredmenyek", kPageResults, kTxtPageResults);
  const std::string mm = TKvHosszMertek().GetUnitNameOf(1);

  rgVizszintes = new TRadioGroup(this);
  rgVizszintes->SetParent(tsMerevitesek);
  rgVizszintes->SetBounds(12, 12, kJointControlsWidth - 24, 130);
  rgVizszintes->OnClick = [this](TObject*) { ParameterChanged(); };
  rgVizszintes->SetCaption(ProgramText(kTxtHorizontal));
  // The item's position is the stored value: 0 for none, 1 and 2 for one stiffener, 3 for both.
  // ShowParameters and TakeParameters pass the index through unchanged, so the order of the items
  // may not change.
  for (const int32_t t : {kTxtNoStiffener, kTxtStiffener1, kTxtStiffener2, kTxtStiffenerBoth})
    rgVizszintes->Items()->Add(ProgramText(t));
  rgDiagonalis = new TRadioGroup(this);
  rgDiagonalis->SetName("rgDiagonalis");
  rgDiagonalis->SetParent(tsMerevitesek);
  rgDiagonalis->SetBounds(12, 148, kJointControlsWidth - 24, 130);
  rgDiagonalis->OnClick = [this](TObject*) { ParameterChanged(); };
  rgDiagonalis->SetCaption(ProgramText(kTxtDiagonal));
  // The middle items are swapped against the horizontal list: index 1 shows the text
  // kTxtStiffener2 and index 2 the text kTxtStiffener1. The index itself is stored as
  // DiagStiffener, so putting both lists in the same order would change the meaning of values
  // already saved in joint types.
  for (const int32_t t : {kTxtNoStiffener, kTxtStiffener2, kTxtStiffener1, kTxtStiffenerBoth})
    rgDiagonalis->Items()->Add(ProgramText(t));
  gbRatett = new TGroupBox(this);
  gbRatett->SetName("gbRatett");
  gbRatett->SetParent(tsMerevitesek);
  gbRatett->SetBounds(12, 284, kJointControlsWidth - 24, 110);
  gbRatett->SetCaption(ProgramText(kTxtWebPlates));
  auto plate = [this](const char* name, int top, int32_t caption) {
    auto* c = new TCheckBox(this);
    c->SetName(name);
    c->SetParent(gbRatett);
    c->SetBounds(8, top, kJointControlsWidth - 44, 20);
    c->SetCaption(ProgramText(caption));
    c->OnClick = [this](TObject*) { ParameterChanged(); };
    return c;
  };
  tbRatett1 = plate("tbRatett1", 18, kTxtColumnWebPlate);
  tbRatett2 = plate("tbRatett2", 62, kTxtBeamWebPlates);
  mredT1 = LengthEdit(gbRatett, 38, 0, "t_1", mm);
  mredT2 = LengthEdit(gbRatett, 82, 0, "t_2", mm);
  // The shear area's label is long: it stands above its edit.
  auto* shear = new TLabel(this);
  shear->SetParent(tsMerevitesek);
  shear->SetBounds(12, 400, kJointControlsWidth - 24, 18);
  shear->SetCaption(JwLabel(ProgramText(kTxtWebShearArea), TKvTeruletMertek().GetUnitNameOf(1)));
  mredGerincNyirtKMTe = new TEdit(this);
  mredGerincNyirtKMTe->SetName("mredGerincNyirtKMTe");
  mredGerincNyirtKMTe->SetParent(tsMerevitesek);
  mredGerincNyirtKMTe->SetBounds(kJointEditLeft, 418, 90, 22);
  mredGerincNyirtKMTe->OnExit = [this](TObject*) { ParameterChanged(); };

  teVastagsag = LengthEdit(tsHomloklemez, 12, kTxtThickness, "", mm);
  auto* material = new TLabel(this);
  material->SetParent(tsHomloklemez);
  material->SetBounds(12, 43, kJointEditLeft - 16, 18);
  material->SetCaption(ProgramText(kTxtMaterial));
  mrcAnyag = new TComboBox(this);
  mrcAnyag->SetParent(tsHomloklemez);
  mrcAnyag->SetBounds(kJointEditLeft, 40, 74, 22);
  mrcAnyag->OnChange = [this](TObject*) { ParameterChanged(); };
  // The material library beside the list: a steel taken from it becomes
  // the plate's material.
  sbAnyag = NewLibraryButton(this, "sbAnyag", "BTN_ANYAGTAR", kTxtMaterialLibrary, kJointEditLeft + 76, 39);
  sbAnyag->SetParent(tsHomloklemez);
  sbAnyag->OnClick = [this](TObject*) { ImportPlateMaterial(); };
  teVarratA = LengthEdit(tsHomloklemez, 68, kTxtWeld, "", mm);
  teA = LengthEdit(tsHomloklemez, 96, 0, "a", mm);
  teB = LengthEdit(tsHomloklemez, 124, 0, "b", mm);
  teC = LengthEdit(tsHomloklemez, 152, 0, "c", mm);
  cbCsavarsor = new TCheckBox(this);
  cbCsavarsor->SetParent(tsHomloklemez);
  cbCsavarsor->SetBounds(12, 184, kJointControlsWidth - 24, 20);
  cbCsavarsor->OnClick = [this](TObject*) { ParameterChanged(); };
  cbCsavarsor->SetCaption(ProgramText(kTxtExtensionRow));
  cbMerevites = new TCheckBox(this);
  cbMerevites->SetParent(tsHomloklemez);
  cbMerevites->SetBounds(12, 208, kJointControlsWidth - 24, 20);
  cbMerevites->OnClick = [this](TObject*) { ParameterChanged(); };
  cbMerevites->SetCaption(ProgramText(kTxtExtensionStiffener));

  gbMeretezesCsavarok = new TGroupBox(this);
  gbMeretezesCsavarok->SetName("gbMeretezesCsavarok");
  gbMeretezesCsavarok->SetParent(tsCsavarok);
  gbMeretezesCsavarok->SetBounds(4, 4, kJointControlsWidth - 16, 300);
  auto combo = [this](int top, int32_t text) {
    auto* label = new TLabel(this);
    label->SetParent(gbMeretezesCsavarok);
    label->SetBounds(12, top + 3, kJointEditLeft - 16, 18);
    label->SetCaption(ProgramText(text));
    auto* c = new TComboBox(this);
    c->SetParent(gbMeretezesCsavarok);
    c->SetBounds(kJointEditLeft, top, 90, 22);
    c->OnChange = [this](TObject*) { ParameterChanged(); };
    return c;
  };
  mrcNagysag = combo(12, kTxtBoltSize);
  // An item's position is the number that SetBoltSize gets, so the list keeps the order of the
  // name table. The grades below work in the same way.
  for (const char* n : joint::kBoltSizeNames) mrcNagysag->Items()->Add(n);
  mrcMinoseg = combo(40, kTxtBoltGrade);
  for (const char* n : joint::kBoltGradeNames) mrcMinoseg->Items()->Add(n);
  mrseSorokSzama = LengthEdit(gbMeretezesCsavarok, 68, kTxtRowCount, "", "");
  teD = LengthEdit(gbMeretezesCsavarok, 96, 0, "d", mm);
  cbAutoPozicio = new TCheckBox(this);
  cbAutoPozicio->SetParent(gbMeretezesCsavarok);
  cbAutoPozicio->SetBounds(12, 128, kJointControlsWidth - 24, 20);
  cbAutoPozicio->OnClick = [this](TObject*) { ParameterChanged(); };
  cbAutoPozicio->SetCaption(ProgramText(kTxtAutoPosition));
  mredCsavarAnyagBiztTeny = LengthEdit(gbMeretezesCsavarok, 152, kTxtBoltFactor, "", "");
  // Called once the bolt group has its bounds, because the row grid takes its width and height
  // from them.
  BuildBoltRows();
  BuildOtherPage();
  BuildForcesPage();

  btnTablazat = new TButton(this);
  btnTablazat->SetName("btnTablazat");
  btnTablazat->SetParent(tsEredmenyek);
  btnTablazat->SetBounds(4, 4, 110, 25);
  btnTablazat->SetCaption(ProgramText(kTxtTable));
  // Stays disabled until UpdateTableAction finds valid results.
  btnTablazat->SetEnabled(false);
  btnTablazat->OnClick = [this](TObject*) { ShowTable(); };
  // One detail window serves both ShowDetails and the result table. This window owns it and frees
  // it.
  frmJointOUT = NewForm<TfrmJointOUT>(this);

  cbUseJointCalc = new TCheckBox(this);
  cbUseJointCalc->SetParent(this);
  cbUseJointCalc->SetBounds(8, kJointWindowHeight - 36, 200, 20);
  cbUseJointCalc->SetCaption(ProgramText(kTxtUseJointCalc));
  cbUseJointCalc->SetVisible(false);
  cbUseJointCalc->SetEnabled(false);

  // The first page is chosen before the page handlers are attached. PageChanged would otherwise be
  // able to run while the drawing panel it places does not exist yet.
  apcJoint->SetActivePage(tsMerevitesek);
  previousPage_ = tsMerevitesek;
  apcJoint->OnChanging = [this](TObject*, bool& allow) {
    // Remembers the page being left, so that PageChanged can go back to it when the checks refuse
    // to run the calculation.
    previousPage_ = apcJoint->ActivePage();
    allow = true;
  };
  apcJoint->OnChange = [this](TObject*) { PageChanged(); };
  BuildToolBar();
  btnOK->OnClick = [this](TObject*) {
    // An edit that still has the focus has not been taken yet, so its text is read before the
    // joints are accepted.
    TakeParameters();
    // mrNone keeps the dialog open when the user declines to save the type or gives it no name.
    SetModalResult(AcceptJoints() ? mrOk : mrNone);
  };
}

void TfrmJoint::BuildBoltRows() {
  // The grid of the row spacings below the bolt controls: a label column and
  // the spacing, one row per bolt row.
  sgEList = new TStringGrid(this);
  sgEList->SetName("sgEList");
  sgEList->SetParent(gbMeretezesCsavarok);
  const int width = gbMeretezesCsavarok->Width() - 16;
  // The grid takes what the bolt controls leave of the group: 300 - 182 - 8 = 110 pixels at first,
  // room for five rows of 20. Its anchors make it grow when FormResize changes the group's height.
  sgEList->SetBounds(8, kJointRowGridTop, width, gbMeretezesCsavarok->Height() - kJointRowGridTop - 8);
  sgEList->SetAnchors(akLeft | akTop | akRight | akBottom);
  sgEList->SetDefaultRowHeight(kJointRowHeight);
  sgEList->SetColCount(2);
  sgEList->SetRowCount(1);
  sgEList->SetFixedCols(1);
  // There is no heading row, so a grid row's index is also the bolt row's index that RowEntered
  // gets.
  sgEList->SetFixedRows(0);
  sgEList->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
  sgEList->SetColWidths(0, kJointRowLabelWidth);
  // The spacing column fills the rest of the grid: with a width of 255 - 16 - 16 = 223 it gets 223
  // - 60 - 2 - 6 = 155 pixels.
  sgEList->SetColWidths(1, std::max(16, width - kJointRowLabelWidth - 2 - 6));
  // Starting to edit a spacing places the rows by hand.
  sgEList->OnGetEditText = [this](TObject*, int, int, std::string&) {
    if (showing_ || !Params.P.AutoPosition) return;
    Params.SetAutoPosition(false);
    // Changing the box can fire its click handler, which would take all the parameters and refill
    // the grid in the middle of this edit. The flag makes ParameterChanged return at once.
    showing_ = true;
    cbAutoPozicio->SetChecked(false);
    showing_ = false;
  };
  sgEList->OnSetEditText = [this](TObject*, int c, int r, const std::string& value) {
    if (!showing_ && c == 1) RowEntered(r, value);
  };
  gbMerevites = new TGroupBox(this);
  gbMerevites->SetName("gbMerevites");
  gbMerevites->SetParent(tsCsavarok);
  gbMerevites->SetCaption(ProgramText(kTxtExtensionStiffener));
  gbMerevites->SetBounds(4, 307, kJointControlsWidth - 16, 120);
  clMerevites = new TCheckListBox(this);
  clMerevites->SetName("clMerevites");
  clMerevites->SetParent(gbMerevites);
  clMerevites->SetAlign(TAlign::alClient);
  clMerevites->OnClickCheck = [this](TObject*) {
    if (!showing_) StiffenersChecked();
  };
}

void TfrmJoint::BuildOtherPage() {
  rgKeret = new TRadioGroup(this);
  rgKeret->SetName("rgKeret");
  rgKeret->SetParent(tsEgyeb);
  rgKeret->SetBounds(12, 12, kJointControlsWidth - 24, 76);
  rgKeret->Items()->Add(ProgramText(kTxtSwayFrame));
  rgKeret->Items()->Add(ProgramText(kTxtNonSwayFrame));
  // TakeParameters does not read this group, so the handler writes the frame kind itself and marks
  // the results as out of date. Index 0 is the sway frame. The solids are not rebuilt.
  rgKeret->OnClick = [this](TObject*) {
    if (showing_ || rgKeret->ItemIndex() < 0) return;
    Params.P.SwayFrame = rgKeret->ItemIndex() == 0;
    Params.ResultsValid = false;
    UpdateTableAction();
  };
  lblKeret = new TLabel(this);
  lblKeret->SetName("lblKeret");
  lblKeret->SetParent(rgKeret);
  lblKeret->SetBounds(8, 0, 120, 18);
  lblKeret->SetCaption(ProgramText(kTxtFrame));
  lblKeret->Font().Style |= fsBold;
  mredAnyagBiztTeny = LengthEdit(tsEgyeb, 98, kTxtGammaM0, "", "");
  gbG1 = new TGroupBox(this);
  gbG1->SetName("gbG1");
  gbG1->SetParent(tsEgyeb);
  gbG1->SetBounds(12, 130, kJointControlsWidth - 24, 200);
  gbG1->SetCaption(ProgramText(kTxtG1Lengths));
  sgG1List = new TStringGrid(this);
  sgG1List->SetName("sgG1List");
  sgG1List->SetParent(gbG1);
  sgG1List->SetAlign(TAlign::alClient);
  sgG1List->SetDefaultRowHeight(kJointRowHeight);
  sgG1List->SetColCount(2);
  sgG1List->SetRowCount(1);
  sgG1List->SetFixedCols(1);
  sgG1List->SetFixedRows(0);
  sgG1List->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
  sgG1List->SetColWidths(0, 80);
  sgG1List->SetColWidths(1, std::max(16, gbG1->Width() - 80 - 2 - 16));
  sgG1List->OnSetEditText = [this](TObject*, int c, int r, const std::string& value) {
    if (!showing_ && c == 1) G1LengthEntered(r, value);
  };
}

void TfrmJoint::ShowG1Lengths() {
  // ShowParameters calls this while it is filling the controls itself. The old flag is put back at
  // the end, since a plain false would end the caller's guard too early.
  const bool was = showing_;
  showing_ = true;
  const TMertekObj* q = GetQuantityObject(kJointLengthQuantity);
  const std::string unit = q ? q->GetUnitName() : std::string();
  const std::vector<double>& lengths = Params.P.G1Lengths;
  const int32_t rows = int32_t(lengths.size());
  // Without joints one empty row stands.
  sgG1List->SetRowCount(std::max(rows, 1));
  for (int32_t i = 0; i < std::max(rows, 1); ++i) {
    std::string label, value;
    if (i < rows) {
      // The row is labelled with the number of the joint's G1 bar, or with 0 when there are more
      // lengths than joints.
      const int32_t line = size_t(i) < Joints.size() ? Joints[size_t(i)].Line[joint::kSlotG1] : 0;
      try {
        label = Format(ProgramText(kTxtG1LengthRow), line, unit);
      } catch (const std::exception&) {
        label = std::to_string(line);
      }
      // Without a quantity object the length counts as millimetres, and the division suits JwMm,
      // which expects metres: 2500 becomes 2.5 and shows as 2500.0.
      value = q ? q->FormatValue(lengths[size_t(i)], false) : JwMm(lengths[size_t(i)] / 1000);
    }
    sgG1List->SetCells(0, i, label);
    sgG1List->SetCells(1, i, value);
  }
  showing_ = was;
}

void TfrmJoint::G1LengthEntered(int32_t row, const std::string& text) {
  const TMertekObj* q = GetQuantityObject(kJointLengthQuantity);
  // Converting 1 gives the factor from the shown unit to the base unit, which works only for units
  // that differ by a factor and not by an offset. When the entry is refused, the results stay as
  // they were.
  if (!joint::SetG1Length(Params, true, row, text, q ? q->DisplayToBase(1.0) : 1.0)) return;
  Params.ResultsValid = false;
  UpdateTableAction();
  // Writes the stored value back into the grid in the usual format, in place of the text as it was
  // typed.
  ShowG1Lengths();
}

void TfrmJoint::BuildForcesPage() {
  const std::string forceUnit = [] {
    const TMertekObj* q = GetQuantityObject(kJointForceQuantity);
    return q ? q->GetUnitName() : std::string();
  }();
  const std::string momentUnit = [] {
    const TMertekObj* q = GetQuantityObject(kJointMomentQuantity);
    return q ? q->GetUnitName() : std::string();
  }();
  for (int32_t g = 0; g < kJointForceGroups; ++g) {
    auto* box = new TPanel(this);
    box->SetName("gbIgenybevetel" + std::to_string(g + 1));
    box->SetParent(tsIgenybevetelek);
    box->SetCaption("");
    gbIgenybevetel[size_t(g)] = box;
    auto* title = new TLabel(this);
    title->SetName("lblIgenybevetel" + std::to_string(g + 1));
    title->SetParent(box);
    title->SetCaption(ProgramText(kTxtForceGroup1 + g));
    title->Font().Style |= fsBold;
    lblIgenybevetel[size_t(g)] = title;
    for (int32_t k = 0; k < 3; ++k) {
      // The symbol's text takes the group number, so that the first group's values are numbered 1.
      // A text that cannot be formatted is shown as it is.
      const int32_t format = k == 0 ? kTxtForceN : k == 1 ? kTxtForceT : kTxtForceM;
      std::string symbol;
      try {
        symbol = Format(ProgramText(format), g + 1);
      } catch (const std::exception&) {
        symbol = ProgramText(format);
      }
      auto* label = new TLabel(this);
      label->SetParent(box);
      label->SetCaption(JwLabel(symbol, k == 2 ? momentUnit : forceUnit));
      ForceLabels[size_t(g)][size_t(k)] = label;
      auto* edit = new TEdit(this);
      edit->SetName("te" + std::string(k == 0 ? "N" : k == 1 ? "T" : "M") + "_" + std::to_string(g + 1));
      edit->SetParent(box);
      // The tags run on without a gap, three to a group: N of the first group has 14, and M of the
      // fourth has 14 + 3 * 3 + 2 = 25.
      edit->Tag = kJointFirstForceTag + 3 * g + k;
      // Forces have a handler of their own, because a changed force must not take the joint's
      // parameters again.
      edit->OnExit = [this](TObject*) { ForcesChanged(); };
      ForceEdits[size_t(g)][size_t(k)] = edit;
    }
  }
  btnEroEll = new TButton(this);
  btnEroEll->SetName("btnEroEll");
  btnEroEll->SetParent(tsIgenybevetelek);
  btnEroEll->SetCaption(ProgramText(kTxtEquilibrium));
  // Only the size matters here: FormResize gives the button its place and reads the width and
  // height back.
  btnEroEll->SetBounds(0, 0, 140, 25);
}

void TfrmJoint::BuildToolBar() {
  alJoint = new TActionList(this);
  alJoint->SetName("alJoint");
  auto action = [this](const char* name, int32_t caption, int32_t hint, std::function<void()> run) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(alJoint);
    a->SetCaption(ProgramText(caption));
    // An action without a hint of its own shows its caption as the hint.
    a->SetHint(hint ? ProgramText(hint) : ProgramText(caption));
    a->OnExecute = [run = std::move(run)](TObject*) { run(); };
    return a;
  };
  acOpen = action("acOpen", kTxtOpenType, 0, [this] { OpenJointType(); });
  acSave = action("acSave", kTxtSaveTypeAction, 0, [this] { SaveJointType(); });
  acPrint = action("acPrint", kTxtPrintAction, kTxtPrintHint, [this] { PrintDrawing(); });
  acCopy = action("acCopy", kTxtCopy, kTxtCopyHint, [this] { CopyPicture(); });
  acReportFoto = action("acReportFoto", kTxtReportPicture, 0, [this] { SaveReportPicture(); });
  // The bar splits a VCL hint in two: the part before it is the short hint at the pointer, the
  // part after it the long one.
  acReportFoto->SetHint(ProgramText(kTxtReportPicture) + "|" + ProgramText(kTxtReportPictureHint));
  acTablazat = action("acTablazat", kTxtTable, 0, [this] { ShowTable(); });
  acTablazat->SetEnabled(false);
  // Each action's glyph; a picture that fails to load leaves its button
  // showing the caption instead.
  imgJoint = new TImageList(this);
  imgJoint->SetName("imgJoint");
  // Both loops below go through this table, so its order is also the order of the buttons on the
  // toolbar.
  const std::pair<TAction*, const char*> glyphs[] = {{acOpen, "JOINT_OPEN"},   {acSave, "JOINT_SAVE"},
                                                     {acPrint, "JOINT_PRINT"}, {acCopy, "JOINT_COPY"},
                                                     {acReportFoto, "JOINT_REPORTFOTO"}, {acTablazat, "JOINT_TABLE"}};
  for (const auto& [a, glyph] : glyphs) a->SetImageIndex(AddPictureGlyph(*imgJoint, glyph));
  alJoint->Images = imgJoint;
  tbJoint = new TToolBar(this);
  tbJoint->SetName("tbJoint");
  tbJoint->SetParent(this);
  tbJoint->SetBounds(0, 0, kJointWindowWidth, kJointToolBarHeight);
  tbJoint->SetAnchors(akLeft | akTop | akRight);
  tbJoint->SetImages(imgJoint);
  for (const auto& [a, glyph] : glyphs) {
    auto* b = new TToolButton(this);
    // The button takes the action's name with its first two letters replaced: acOpen gives tbOpen.
    b->SetName("tb" + a->Name().substr(2));
    b->SetParent(tbJoint);
    // The link also carries the enabled state, so disabling acTablazat is enough to disable its
    // button.
    b->SetAction(a);
  }
  tbJoint->ArrangeButtons();
}

void TfrmJoint::BuildPanel() {
  // One drawing serves the pages in turn: PlaceDrawing moves this group to the active page, and
  // the first page is only where it starts.
  gbRajz = new TGroupBox(this);
  gbRajz->SetName("gbRajz");
  gbRajz->SetParent(tsMerevitesek);
  Desktop = new TKorvTaskDesktop(this, this);
  Desktop->SetParent(gbRajz);
  Desktop->SetAlign(TAlign::alClient);
  Desktop->SetMultiPanel(false);
  Desktop->Create();
  Panel = new TJointTaskPanel(this, Desktop, this);
  Panel->Create();
  Desktop->AddPanel(Panel);
  cbDrotvaz = new TCheckBox(this);
  cbDrotvaz->SetName("cbDrotvaz");
  cbDrotvaz->SetParent(this);
  // This is the same spot as the hidden cbUseJointCalc, so the two boxes cannot be shown together
  // without moving one.
  cbDrotvaz->SetBounds(8, kJointWindowHeight - 36, 200, 20);
  cbDrotvaz->SetAnchors(akLeft | akBottom);
  cbDrotvaz->SetCaption(ProgramText(kTxtWireFrame));
  cbDrotvaz->OnClick = [this](TObject*) {
    // A change made by the program while it fills the controls does not redraw the model.
    if (showing_) return;
    Panel->SetShading(WireFrame() ? shWireFrame : shSolidEdges);
    ObjectChanged();
  };
  btnCopy = new TButton(this);
  btnCopy->SetName("btnCopy");
  btnCopy->SetParent(this);
  btnCopy->SetBounds(216, kJointWindowHeight - 38, 90, 25);
  btnCopy->SetAnchors(akLeft | akBottom);
  btnCopy->SetCaption(ProgramText(kTxtCopy));
  btnCopy->OnClick = [this](TObject*) { CopyPicture(); };
  PlaceDrawing();
}

// Moves the drawing to the active page and sets the view for it. It is called on a page change,
// after a calculation and at the end of BuildPanel. Each call fits the view again, so a zoom set
// by the user does not survive it.
void TfrmJoint::PlaceDrawing() {
  TTabSheet* page = apcJoint->ActivePage();
  if (!page) return;
  gbRajz->SetParent(page);
  // The room for the drawing depends on the page, as each page keeps a different part of its width
  // for controls.
  const TJointBox box = JointDrawingBox(page->Tag, apcJoint->Width(), apcJoint->Height());
  gbRajz->SetBounds(box.Left, box.Top, box.Width, box.Height);
  gbRajz->SetAnchors(akLeft | akTop | akRight | akBottom);
  // Stiffener pages from the side, plate and bolt pages from the beam; a
  // splice from the other side.
  const bool splice = Params.P.JointKind == 4;
  double gamma = 0;
  // Turned by -90 the model shows the plate from the beam. A splice takes 90, since the alfa of
  // 180 set below has already turned it round.
  if (page->Tag == kPagePlate || page->Tag == kPageBolts) gamma = splice ? 90 : -90;
  Panel->SetGLAlfa(splice && page->Tag != kPageResults ? 180 : 0);
  Panel->SetGLBeta(0);
  Panel->SetGLGamma(gamma);
  // A splice has no column to stiffen nor a column web to plate.
  if (page->Tag == kPageStiffeners) {
    // Done only when this page comes up, which suffices because its controls can be reached
    // nowhere else.
    rgVizszintes->SetEnabled(!splice);
    rgDiagonalis->SetEnabled(!splice);
    tbRatett1->SetEnabled(!splice);
  }
  // The member forces' symbols only on the forces page.
  Model.ForcesPage = page->Tag == kPageForces;
  ObjectChanged();
  // Fitted last, to the solids just rebuilt and in the view just set.
  Panel->ZoomAll();
}

void TfrmJoint::FormResize() {
  // A resize can come before BuildPages has created the page control.
  if (!apcJoint) return;
  // The bolt group over the stiffener list, from the page's height inside
  // the page control's tabs and frame (a page not shown yet may not have
  // taken its size).
  const int pageHeight = apcJoint->Height() - kJointPageFrame;
  const TJointBoltPageLayout bolts = JointBoltPageLayout(pageHeight);
  gbMeretezesCsavarok->SetHeight(bolts.BoltGroupHeight);
  gbMerevites->SetTop(bolts.StiffenerTop);
  gbMerevites->SetHeight(std::max(bolts.StiffenerHeight, 16));
  // The forces page: the beams' groups beside the drawing, the column
  // above over the first beam's, the column below under the drawing with
  // the equilibrium button left of it.
  const TJointBox room = JointDrawingBox(kPageForces, apcJoint->Width(), apcJoint->Height());
  // A title of 24 and three rows of 26 make a side group 102 high. On the right, the fourth group
  // starts at 0 and the first one 8 below its end, at 110.
  const int sideWidth = room.Left - 8, rowHeight = 26, sideHeight = 24 + 3 * rowHeight;
  const int rightLeft = room.Left + room.Width + 4, bandTop = room.Top + room.Height + 4;
  std::array<TJointBox, kJointForceGroups> groups;
  groups[0] = TJointBox{rightLeft, sideHeight + 8, sideWidth, sideHeight};
  groups[1] = TJointBox{4, 0, sideWidth, sideHeight};
  groups[2] = TJointBox{room.Left, bandTop, room.Width, 32};
  groups[3] = TJointBox{rightLeft, 0, sideWidth, sideHeight};
  for (int32_t g = 0; g < kJointForceGroups; ++g) {
    const TJointBox& box = groups[size_t(g)];
    gbIgenybevetel[size_t(g)]->SetBounds(box.Left, box.Top, box.Width, box.Height);
    // The column below lies along the band; the other groups stand.
    const bool band = g == 2;
    lblIgenybevetel[size_t(g)]->SetBounds(4, band ? 8 : 4, band ? 130 : box.Width - 8, 18);
    for (int32_t k = 0; k < 3; ++k) {
      // In the band the three values lie side by side, 124 apart: they start at 136, 260 and 384.
      // Each takes 56 for the label, 2 between and 64 for the edit, 122 together. In a side group
      // they stand one below the other.
      const int left = band ? 136 + k * 124 : 4, top = band ? 5 : 24 + k * rowHeight;
      // In a side group the label takes what the edit leaves: 4 + (width - 76) + 2 + 64 ends 6
      // short of the right edge.
      const int labelWidth = band ? 56 : sideWidth - 76;
      ForceLabels[size_t(g)][size_t(k)]->SetBounds(left, top + 3, labelWidth, 18);
      ForceEdits[size_t(g)][size_t(k)]->SetBounds(left + labelWidth + 2, top, 64, 22);
    }
  }
  btnEroEll->SetBounds(JointEquilibriumButtonLeft(gbIgenybevetel[2]->Left(), btnEroEll->Width()), bandTop + 4,
                       btnEroEll->Width(), btnEroEll->Height());
}

void TfrmJoint::HideCoordWindow() {
  coordForm_ = CoordWindow ? dynamic_cast<TForm*>(CoordWindow->Sender) : nullptr;
  // Remembers whether the window was shown at all, so that closing the joint window does not open
  // one that the user had closed.
  CoordWindowWasVisible = coordForm_ && coordForm_->Visible();
  if (coordForm_) coordForm_->SetVisible(false);
}

void TfrmJoint::RestoreCoordWindow() {
  if (coordForm_) coordForm_->SetVisible(CoordWindowWasVisible);
  // Forgetting the form makes a second call harmless, as both the close handler and the destructor
  // call this.
  coordForm_ = nullptr;
}

bool TfrmJoint::WireFrame() const { return cbDrotvaz && cbDrotvaz->Checked(); }

// Called by the solids with the key of the solid about to be drawn. It sets pen and brush on the
// current drawing device, and without a device there is nothing to set.
void TfrmJoint::ColourSolid(int32_t key) {
  if (!DrawingDevice) return;
  const joint::TJointSolidColours c = joint::JointSolidColours(key, joint::TJointMaterialColours{}, clBlack);
  DrawingDevice->Pen.Color = c.Pen;
  DrawingDevice->Brush.Color = c.Brush;
}

void TfrmJoint::ParameterChanged() {
  // ShowParameters writes to the same controls whose handlers lead here. Without this check it
  // would start another round of taking and showing.
  if (showing_) return;
  TakeParameters();
  UpdateTableAction();
  ObjectChanged();
}

void TfrmJoint::ObjectChanged() {
  Model.ModelDirty = true;
  ObjectChange();
}

void TfrmJoint::ObjectChange() {
  // Rebuilds only a model that is marked as changed, so a change in the parameters has to come
  // through ObjectChanged, which sets the mark first.
  if (!Model.ModelDirty) return;
  Model.BuildSolids(Params, Solids);
  if (Panel) Panel->InvalidateAll();
}

// Reads the selection into Joints and Params. When it returns false, the reasons are in Messages
// and the window must not be shown. Warnings can also be there when it returns true, and
// ShowJointWindow tells the two cases apart.
bool TfrmJoint::CollectJoints() {
  Messages.clear();
  Joints.clear();
  if (!collector_.CollectJoints(Messages, Joints)) return false;
  joint::TFormInputData data;
  collector_.LoadJoints(Joints, Params, data);
  Params.ApplyInputData(data);
  // The end plate starts as the beam's steel.
  if (Params.P.PlateMaterial <= 0) Params.P.PlateMaterial = Joints.front().Material[joint::kSlotG1];
  // Joints that all carry one named type get it again when it still fits.
  const int32_t type = Joints.front().AppliedJointType;
  // Type numbers start at 1, and 0 means no type. Joints with types 3, 3 and 3 get type 3 again
  // when the store still has it; with 3, 3 and 0 the parameters from the selection stay.
  bool same = type > 0 && type <= db_->Joints().Count();
  for (const joint::TKijelolesRec& j : Joints) same = same && j.AppliedJointType == type;
  if (same) {
    TJointRec r;
    db_->Joints().GetJoint(type, r);
    // The stored type must suit the joint's kind and present geometry within the model's
    // tolerance, as the bars may have changed since it was applied.
    if (joint::JointTypeFits(r, Params.P.JointKind, joint::JointTypeGeometry(Params), db_->ModelTolerance()))
      ApplyJointType(type);
  }
  // The list is filled before ShowParameters, which finds the plate's material in it by name.
  mrcAnyag->Items()->Clear();
  for (const std::string& n : joint::JointPlateMaterialNames(JwMaterialTable(*db_))) mrcAnyag->Items()->Add(n);
  ShowParameters();
  ShowForces();
  return true;
}

// Writes the whole parameter set into the controls, including values that the rules changed as a
// result of another edit. The showing_ flag keeps the controls' handlers quiet meanwhile.
void TfrmJoint::ShowParameters() {
  const joint::TJointParameters p = Params.GatherParameters();
  showing_ = true;
  rgVizszintes->SetItemIndex(p.HorizStiffener);
  rgDiagonalis->SetItemIndex(p.DiagStiffener);
  // WebPlateFlags holds one bit for each box: 1 for the column's web plate, 2 for those of the
  // beams, so 3 checks both.
  tbRatett1->SetChecked((p.WebPlateFlags & 1) != 0);
  tbRatett2->SetChecked((p.WebPlateFlags & 2) != 0);
  mredT1->SetCaption(JwMm(Params.Edit[joint::kTagT1].Value));
  mredT2->SetCaption(JwMm(Params.Edit[joint::kTagT2].Value));
  // The plate edits follow their buttons; a splice has no column web.
  mredT1->SetEnabled(Params.ColWebPlateEnabled());
  mredT2->SetEnabled(Params.BeamWebPlateEnabled());
  mredGerincNyirtKMTe->SetCaption(JwMm2(Params.Edit[joint::kTagWebShear].Value));
  mredCsavarAnyagBiztTeny->SetCaption(JwFactor(Params.Edit[joint::kTagGammaMb].Value));
  mredAnyagBiztTeny->SetCaption(JwFactor(Params.Edit[joint::kTagGammaM0].Value));
  rgKeret->SetItemIndex(p.SwayFrame ? 0 : 1);
  ShowG1Lengths();
  teVastagsag->SetCaption(JwMm(Params.Thickness()));
  teVarratA->SetCaption(JwMm(Params.Weld()));
  teA->SetCaption(JwMm(Params.A()));
  teB->SetCaption(JwMm(Params.B()));
  teC->SetCaption(JwMm(Params.C()));
  teD->SetCaption(JwMm(Params.D()));
  cbCsavarsor->SetChecked(p.ExtBoltRow);
  cbMerevites->SetChecked(p.ExtStiffener);
  cbMerevites->SetEnabled(Params.ExtStiffenerEnabled());
  mrcNagysag->SetItemIndex(p.BoltSize);
  mrcMinoseg->SetItemIndex(p.BoltGrade);
  mrseSorokSzama->SetCaption(std::to_string(p.RowCount));
  cbAutoPozicio->SetChecked(p.AutoPosition);
  ShowBoltRows();
  const std::vector<joint::TJointMaterialItem> table = JwMaterialTable(*db_);
  const int32_t m = p.PlateMaterial;
  // The list holds only the names JointPlateMaterialNames gives, so a material's number is no
  // position in it. The number leads to the name and the name to the position; a number outside
  // the table selects nothing.
  mrcAnyag->SetItemIndex(m >= 1 && size_t(m) <= table.size() ? mrcAnyag->Items()->IndexOf(table[size_t(m - 1)].Name) : -1);
  // No caller is itself filling controls, so the flag can simply be lowered. ShowBoltRows and
  // ShowG1Lengths put back the earlier value because they are also called from here.
  showing_ = false;
}

// Carries the controls into Params, but only what differs, so that each rule runs for a real
// change. Afterwards the rules' messages are shown and the controls are filled again, as one
// change can alter other values. The row grid, the stiffener list, the frame kind and the G1
// lengths are not read here; their handlers store them.
void TfrmJoint::TakeParameters() {
  const joint::TJointParameters before = Params.GatherParameters();
  auto length = [&](TEdit* e, int32_t tag) {
    const double v = joint::TJointParams::ParseSpacing(e->Caption(), kJointMetresPerMm);
    // Compared as shown, to a tenth of a millimetre, so that rounding in the edit does not count
    // as a change: a stored 0.01234 m shows as 12.3, reads back as 0.0123 m, gives the same text
    // and keeps its full precision.
    if (JwMm(v) != JwMm(Params.Edit[size_t(tag)].Value)) Params.SetEditValue(tag, v);
  };
  length(teVastagsag, joint::kTagThickness);
  length(teVarratA, joint::kTagWeld);
  length(teA, joint::kTagA);
  // The plate height before its extension: the extension is bounded by it.
  length(teC, joint::kTagC);
  length(teB, joint::kTagB);
  length(teD, joint::kTagD);
  if (cbCsavarsor->Checked() != before.ExtBoltRow) Params.SetExtBoltRow(cbCsavarsor->Checked());
  if (cbMerevites->Checked() != before.ExtStiffener) Params.SetExtStiffener(cbMerevites->Checked());
  if (mrcNagysag->ItemIndex() >= 0 && mrcNagysag->ItemIndex() != before.BoltSize)
    Params.SetBoltSize(mrcNagysag->ItemIndex());
  if (mrcMinoseg->ItemIndex() >= 0 && mrcMinoseg->ItemIndex() != before.BoltGrade)
    Params.SetBoltGrade(mrcMinoseg->ItemIndex());
  int32_t rows = 0;
  const std::string r = mrseSorokSzama->Caption();
  // Text that does not start with a number leaves the count alone, and ShowParameters puts the old
  // number back. Reading stops at the first other character, so 4x counts as 4.
  if (std::from_chars(r.data(), r.data() + r.size(), rows).ec == std::errc() && rows != before.RowCount)
    Params.SetRowCount(rows);
  if (cbAutoPozicio->Checked() != before.AutoPosition) Params.SetAutoPosition(cbAutoPozicio->Checked());
  // A typed area or factor first: a plate's thickness or a button changed
  // with it works the area out anew.
  const std::string area = mredGerincNyirtKMTe->Caption();
  // Compared with the values from before this call and not with the present ones. An area that an
  // earlier step has just worked out anew is therefore not overwritten with the old text in the
  // edit.
  if (area != JwMm2(before.WebShearArea))
    Params.SetEditValue(joint::kTagWebShear, joint::TJointParams::ParseSpacing(area, kJointSquareMetresPerMm2));
  const std::string factor = mredCsavarAnyagBiztTeny->Caption();
  if (factor != JwFactor(before.GammaMb))
    Params.SetEditValue(joint::kTagGammaMb, joint::TJointParams::ParseSpacing(factor, 1));
  const std::string members = mredAnyagBiztTeny->Caption();
  if (members != JwFactor(before.GammaM0))
    Params.SetEditValue(joint::kTagGammaM0, joint::TJointParams::ParseSpacing(members, 1));
  length(mredT1, joint::kTagT1);
  length(mredT2, joint::kTagT2);
  const int h = rgVizszintes->ItemIndex(), d = rgDiagonalis->ItemIndex();
  const uint8_t plates = uint8_t((tbRatett1->Checked() ? 1 : 0) | (tbRatett2->Checked() ? 2 : 0));
  // A group with nothing selected has index -1, and the old value is kept for it.
  const uint8_t horiz = h >= 0 ? uint8_t(h) : before.HorizStiffener, diag = d >= 0 ? uint8_t(d) : before.DiagStiffener;
  if (horiz != before.HorizStiffener || diag != before.DiagStiffener || plates != before.WebPlateFlags)
    Params.SetStiffenerButtons(horiz, diag, plates);
  if (mrcAnyag->ItemIndex() >= 0) {
    // The name chosen in the list is turned back into the material's number in the model; a number
    // of 0 or less leaves the plate's material as it is.
    const int32_t m = joint::FindPlateMaterial(JwMaterialTable(*db_), mrcAnyag->Items()->Strings(mrcAnyag->ItemIndex()));
    if (m > 0 && m != Params.P.PlateMaterial) {
      Params.P.PlateMaterial = m;
      // The material is written directly and passes no setter, so the results have to be marked as
      // out of date here.
      Params.ResultsValid = false;
    }
  }
  ShowRuleMessages();
  // Comes after the messages, so the user reads why a value was refused or changed before the
  // controls show the outcome.
  ShowParameters();
  UpdateCaption();
}

// Shows each message that the rules have left in Params, with its texts joined by spaces under one
// title. The list is emptied at the end, so that the next change does not show them again.
void TfrmJoint::ShowRuleMessages() {
  for (const joint::TJointMessage& msg : Params.Messages) {
    std::string text;
    for (const int32_t id : msg.TextIds) {
      std::string t = ProgramText(id);
      if (msg.HasNumber) {
        // The number is offered to each part of the message, though a part may have no place for
        // it. A part that cannot be formatted is used as it is.
        try {
          t = Format(t, msg.Number);
        } catch (const std::exception&) {
        }
      }
      text += (text.empty() ? "" : " ") + t;
    }
    ShowError(ProgramText(msg.TitleId) + "|" + text);
  }
  Params.Messages.clear();
}

void TfrmJoint::ShowBoltRows() {
  const bool was = showing_;
  showing_ = true;
  // The count is held to the range from 0 to the rows a joint can have before it sizes the grid.
  const int32_t rows = std::clamp(Params.P.RowCount, 0, joint::kMaxRows);
  const std::string unit = TKvHosszMertek().GetUnitNameOf(1);
  sgEList->SetRowCount(std::max(rows, 1));
  // Without rows one empty row stands greyed.
  sgEList->SetEnabled(rows > 0);
  for (int32_t i = 0; i < std::max(rows, 1); ++i) {
    sgEList->SetCells(0, i, i < rows ? joint::TJointParams::RowLabel(i, unit) : std::string());
    sgEList->SetCells(1, i, i < rows ? JwMm(Params.RowSpacing(i)) : std::string());
  }
  clMerevites->Items()->Clear();
  for (int32_t j = 0; j < Params.StiffenerItems(); ++j) {
    std::string item;
    try {
      item = Format(ProgramText(kTxtStiffenerBelowRow), j + 1);
    } catch (const std::exception&) {
      item = ProgramText(kTxtStiffenerBelowRow);
    }
    clMerevites->Items()->Add(item);
    // RowStiffener may be shorter than the list; items beyond its end show unchecked.
    clMerevites->SetChecked(j, size_t(j) < Params.P.RowStiffener.size() && Params.P.RowStiffener[size_t(j)]);
  }
  showing_ = was;
}

void TfrmJoint::RowEntered(int32_t row, const std::string& text) {
  // TakeParameters does not read the grid, so the entry goes straight to the rules. The steps
  // below then do what TakeParameters and ParameterChanged do for other edits.
  Params.SetBoltRowPosition(row, joint::TJointParams::ParseSpacing(text, kJointMetresPerMm), true);
  ShowRuleMessages();
  ShowParameters();
  UpdateCaption();
  UpdateTableAction();
  ObjectChanged();
}

void TfrmJoint::StiffenersChecked() {
  std::vector<bool> checks;
  // The whole list is collected and handed over together, with entry j for the stiffener below row
  // j + 1.
  for (int32_t j = 0; j < clMerevites->Items()->Count(); ++j) checks.push_back(clMerevites->Checked(j));
  Params.SetRowStiffeners(checks);
  ShowRuleMessages();
  ShowParameters();
  UpdateCaption();
  UpdateTableAction();
  ObjectChanged();
}

void TfrmJoint::ShowForces() {
  const bool was = showing_;
  showing_ = true;
  for (int32_t g = 0; g < kJointForceGroups; ++g) {
    // The kind of joint decides which members exist. Group numbers start at 1 here, while the
    // arrays start at 0. The edits of a missing member are greyed but still show their values.
    const bool present = JointForceGroupPresent(Params.P.JointKind, g + 1);
    for (int32_t k = 0; k < 3; ++k) {
      const TMertekObj* q = GetQuantityObject(k == 2 ? kJointMomentQuantity : kJointForceQuantity);
      const double v = Forces[size_t(g)][size_t(k)];
      TEdit* e = ForceEdits[size_t(g)][size_t(k)];
      // Without a quantity object JwMm only serves to print one decimal: the division by 1000
      // cancels its change to millimetres, so 12.34 shows as 12.3.
      e->SetCaption(q ? q->FormatValue(v, false) : JwMm(v / 1000));
      e->SetEnabled(present);
      ForceLabels[size_t(g)][size_t(k)]->SetEnabled(present);
    }
  }
  showing_ = was;
}

void TfrmJoint::ForcesChanged() {
  if (showing_) return;
  // Reads the edits of all groups and not just the one that was left, so the handler need not know
  // which edit called it.
  for (int32_t g = 0; g < kJointForceGroups; ++g)
    for (int32_t k = 0; k < 3; ++k) {
      // An unreadable value counts as 0, as the row grid's do.
      const double shown = joint::TJointParams::ParseSpacing(ForceEdits[size_t(g)][size_t(k)]->Caption(), 1);
      const TMertekObj* q = GetQuantityObject(k == 2 ? kJointMomentQuantity : kJointForceQuantity);
      Forces[size_t(g)][size_t(k)] = q ? q->DisplayToBase(shown) : shown;
    }
  ShowForces();
  // Only the model follows: the results and the named type stay.
  ObjectChanged();
}

// Decides whether the parameters may be calculated, and tells the user when they may not.
// PageChanged calls it before each run.
bool TfrmJoint::CheckBeforeRun() {
  TakeParameters();
  const uint8_t flags = Params.CheckBoltLayout();
  // The comparison is with the exact value and not with one bit: hand-placed rows pass only when
  // their order is the sole objection. Together with any other flag the layout is refused, and so
  // is a wrong order under automatic placing.
  const bool manualOrder = !Params.P.AutoPosition && flags == joint::kFlagOrder;
  if (flags == 0 || manualOrder) {
    if (Params.P.PlateMaterial <= 0) {
      // Leads the user to the missing material. PageChanged then finds that the results page is no
      // longer active and does not go back to the page before.
      apcJoint->SetActivePage(tsHomloklemez);
      mrcAnyag->SetFocus();
      return false;
    }
    if (manualOrder) ShowError(ProgramText(joint::kTxtWarning) + "|" + ProgramText(kTxtManualLayout));
    return true;
  }
  const joint::TJointMessage msg = joint::BoltLayoutMessage(flags);
  std::string text;
  for (const int32_t id : msg.TextIds) text += (text.empty() ? "" : " ") + ProgramText(id);
  ShowError(ProgramText(msg.TitleId) + "|" + text);
  return false;
}

bool TfrmJoint::RunJointCalculation() {
  // ResultsValid tells that the last run gave results, Params.ResultsValid that no parameter has
  // changed since. While both hold, opening the results page again costs no new run.
  if (Params.ResultsValid && ResultsValid) return true;
  joint::TJointRunSetup setup;
  setup.Folder = workFolder_;
  setup.Program = CalculatorProgram;
  setup.Workers = Workers;
  // Without the check the setup's function stays empty, and the run has only the calculator
  // program to use.
  if (cbUseJointCalc->Checked()) setup.InProcess = InProcess;
  setup.DocumentLanguage = DocumentLanguage;
  setup.AlphaText = ProgramText(joint::kTxtJointAlpha);
  setup.SumText = ProgramText(joint::kTxtJointSum);
  joint::TJointRun run(setup);
  // The progress window processes messages during the run, so the user could otherwise change the
  // parameters or start a second run while this one is reading them.
  SetEnabled(false);
  bool read = false;
  try {
    // Lives only inside the try block, so the progress window is gone before this window is
    // enabled again or an error is shown.
    TJointWindowProgress progress(this);
    read = run.Run({*db_, collector_, collector_.ResultBlocks, Joints, Params}, &progress, Messages, Results);
  } catch (const std::exception& e) {
    SetEnabled(true);
    ResultsValid = false;
    ShowError(ProgramText(kTxtRunFailed) + "|" + e.what());
    return false;
  }
  SetEnabled(true);
  ResultsValid = run.ResultsValid;
  // Ties the parameters to this run: the next change that clears this flag makes the results out
  // of date.
  Params.ResultsValid = ResultsValid;
  Diagram = run.Diagram;
  // A run can have messages and results together. They are then headed as warnings, and without
  // results as a failed run.
  if (!Messages.empty()) ShowList(ResultsValid ? joint::kTxtWarning : kTxtRunFailed, Messages);
  UpdateTableAction();
  PlaceDrawing();
  if (ResultsValid) Panel->InvalidateParts(kJointPartGL | kJointPartGDI);
  return read;
}

void TfrmJoint::ShowList(int32_t title, const TErrorRecA& list) {
  if (ShowMessages) {
    ShowMessages(title, list);
    return;
  }
  std::string text;
  for (const TErrorRec& e : list) text += (text.empty() ? "" : "\r\n") + e.Text;
  ShowError(ProgramText(title) + "|" + text);
}

joint::TJointTableInput TfrmJoint::TableInput() const {
  joint::TJointTableInput in;
  // The table gets pointers and no copies, so Joints and Results have to stay unchanged while it
  // is in use. ShowTable shows it modally and frees it afterwards.
  in.Joints = &Joints;
  in.Results = &Results;
  for (const auto& block : collector_.ResultBlocks) in.CaseNames.push_back(block.Text);
  in.G1Lengths = Params.P.G1Lengths;
  in.DesignCode = db_->GetDesignCode();
  in.WeakestJoint = Diagram.WeakestJoint;
  in.WeakestCase = Diagram.WeakestCase;
  in.Admissible = [this](int32_t j, int32_t c) {
    // A load case counts for a joint only when it brings a moment and its axial force is small
    // enough. DiagramInput applies the same test, so the table and the diagram agree on the cases.
    return joint::TJointCollector::IsMomentCase(Joints, j, c) && collector_.IsAxialForceSmall(Joints, j, c);
  };
  return in;
}

// Draws the results diagram into a new metafile that the caller owns. It changes the program's
// colour scheme while drawing, so nothing else should draw in between.
std::unique_ptr<TMetafile> TfrmJoint::MakeJointMetafile() {
  if (ProcessBar) ProcessBar->Start(ProgramText(kTxtMakingPicture), false, 0);
  // The picture is drawn in the metafile's colours; the window gets the
  // screen's back, also when drawing fails.
  TScopeExit finished{[] {
    if (ProcessBar) ProcessBar->Finish();
    ApplyColorScheme(0, 0);
  }};
  const std::string creator = JwFormatNumber(kTxtPictureCreator, kJointPictureVersion);
  std::string file = db_->GetFileName();
  // The description names the model file without its folders: jobs/hall becomes hall.
  if (const size_t slash = file.find_last_of('/'); slash != std::string::npos) file.erase(0, slash + 1);
  std::string description;
  try {
    description = Format(ProgramText(kTxtPictureModel), file);
  } catch (const std::exception&) {
    description = file;
  }
  TGDIPaintDevice* panelDevice = Panel->GdiDevice();
  const TCanvas* canvas = panelDevice ? panelDevice->Canvas : nullptr;
  // Without a canvas on the screen the size is worked out for 96 dots per inch.
  const int32_t dpiX = canvas ? int32_t(canvas->PixelsPerInchX) : 96, dpiY = canvas ? int32_t(canvas->PixelsPerInchY) : 96;
  int32_t width = 0, height = 0;
  joint::JointMetafileSize(Panel->Width(), Panel->Height(), dpiX, dpiY, width, height);
  auto m = std::make_unique<TMetafile>();
  m->SetWidth(width);
  m->SetHeight(height);
  {
    // The device exists only in this block, so it is finished with the metafile before that is
    // labelled and returned.
    TWMFPaintDevice device;
    device.Create(m.get(), canvas, creator, description);
    device.SetOutputFlags(uint8_t(device.OutputFlags & ~kJointPictureClearedFlag));
    double x1 = -1, y1 = -1, x2 = 1, y2 = 1;
    // Takes the section shown on the screen, so that the picture matches it. Without a panel
    // device the range from -1 to 1 stays.
    if (panelDevice) panelDevice->GetViewportWindow(2, x1, y1, x2, y2);
    device.DefineViewport(2, 0, 0, width, height, x1, y1, x2, y2);
    device.SelectViewport(2);
    ApplyColorScheme(device.MediumKind, device.DrawMode);
    Panel->DrawOverlay(device);
    device.SelectViewport(1);
  }
  m->CreatedBy = creator;
  m->Description = description;
  return m;
}

void TfrmJoint::CopyPicture() {
  TTabSheet* page = apcJoint->ActivePage();
  if (!page || page->Tag != kPageResults) {
    // On the other pages the panel copies its own view; the metafile below is made only for the
    // results diagram.
    Panel->CopyToClipboard();
    return;
  }
  std::unique_ptr<TMetafile> m = MakeJointMetafile();
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/emf"), m->SaveToEmf());
  // Beside it the same picture as a standard image, which other programs paste.
  TBitmap picture(std::max(1, m->Width()), std::max(1, m->Height()));
  // A metafile holds only drawing commands and no background, so the bitmap is made white before
  // they are played into it.
  picture.Canvas().Brush.Color = clWhite;
  picture.Canvas().FillRect(TRect{0, 0, picture.Width(), picture.Height()});
  m->Play(picture.Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), picture.SaveToPngBytes());
}

bool TfrmJoint::CanPrintToScale() const {
  const TTabSheet* page = apcJoint->ActivePage();
  if (!page || page->Tag == kPageResults) return false;
  return !Panel || Panel->GetViewKind() != kJointFreeViewKind;
}

// Runs the print dialog for the joint drawing. The scope guards end in reverse order, so the
// dialog is freed before autosave resumes, also when the dialog throws.
void TfrmJoint::PrintDrawing() {
  // No autosave while the dialog runs, and no pick task left under it.
  if (TaskAutoSaveTimer) TaskAutoSaveTimer->Suspend();
  TScopeExit resume{[] {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Resume();
  }};
  if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->FDataBase = db_;
  dialog->FDrawingTitle = Caption();
  dialog->SetSource(kJointPrintSource);
  dialog->ShowModal();
}

std::string TfrmJoint::SaveReportPicture() {
  TTabSheet* page = apcJoint->ActivePage();
  if (page && page->Tag == kPageResults) {
    // The diagram is saved as lines that can be scaled; the other pages show a shaded model and
    // are saved as a bitmap.
    std::unique_ptr<TMetafile> m = MakeJointMetafile();
    return SaveDrawingAsMetafile(*db_, m.get());
  }
  std::unique_ptr<TBitmap> b = Panel->CreateSnapshotBitmap();
  return SaveDrawingAsBitmap(*db_, b.get());
}

joint::TJointDiagramInput TfrmJoint::DiagramInput() const {
  joint::TJointDiagramInput in;
  in.Joints = &Joints;
  in.Results = &Results;
  for (const auto& block : collector_.ResultBlocks) in.CaseNames.push_back(block.Text);
  in.Diagram = Diagram;
  // The diagram may be drawn at any time, so it is told whether the results still fit the
  // parameters. The table needs no such flag, because ShowTable refuses to open without valid
  // results.
  in.ResultsValid = ResultsValid && Params.ResultsValid;
  in.Admissible = [this](int32_t j, int32_t c) {
    return joint::TJointCollector::IsMomentCase(Joints, j, c) && collector_.IsAxialForceSmall(Joints, j, c);
  };
  return in;
}

TfrmJointTable* TfrmJoint::MakeTable() { return NewForm<TfrmJointTable>(this, *db_, TableInput(), frmJointOUT); }

void TfrmJoint::ShowTable() {
  // Checked here as well as by the disabled button, so a direct call cannot open a table of
  // outdated results.
  if (!ResultsValid || !Params.ResultsValid) return;
  TfrmJointTable* table = MakeTable();
  try {
    table->ShowModal();
  } catch (...) {
    table->Free();
    throw;
  }
  table->Free();
}

void TfrmJoint::UpdateTableAction() {
  // Must be called after each change of either flag, since nothing else updates the button and the
  // action.
  btnTablazat->SetEnabled(ResultsValid && Params.ResultsValid);
  acTablazat->SetEnabled(btnTablazat->Enabled());
}

// Shows the full calculation text of one table row. It returns false and shows nothing when the
// row's case does not count or has no text.
bool TfrmJoint::ShowDetails(int32_t row) {
  const joint::TJointResultTable table(TableInput());
  // The caller counts rows from 1 and the table from 0, so row 1 is index 0.
  const int32_t r = row - 1;
  const joint::TOutputFileData* result = table.RowResult(r);
  if (!table.RowAdmissible(r) || !result || !result->HasDetailText) return false;
  frmJointOUT->SetText(result->DetailText, table.DetailTitle(r));
  frmJointOUT->SetBounds(Left(), Top(), Width(), Height());
  frmJointOUT->ShowModal();
  return true;
}

void TfrmJoint::PageChanged() {
  // The checks and the run below can switch pages themselves, and that must not start another run.
  if (changing_) return;
  TTabSheet* page = apcJoint->ActivePage();
  if (!page || page->Tag != kPageResults) {
    // On an input page nothing is calculated: the edits are taken and the drawing moves over.
    TakeParameters();
    PlaceDrawing();
    return;
  }
  changing_ = true;
  if (!CheckBeforeRun()) {
    // Goes back only when the check has not already led the user to another page. With no earlier
    // page, or when that was the results page too, the first page is shown.
    if (apcJoint->ActivePage() == tsEredmenyek)
      apcJoint->SetActivePage(previousPage_ && previousPage_ != tsEredmenyek ? previousPage_ : tsMerevitesek);
    changing_ = false;
    return;
  }
  // The outcome is not used here: after a failed run the user stays on the results page, having
  // seen the messages.
  RunJointCalculation();
  changing_ = false;
}

void TfrmJoint::UpdateCaption() {
  // While a type is being applied its name is not set yet, and the caption would wrongly say that
  // there is none.
  if (Params.ApplyingJointType) return;
  const int32_t type = AppliedJointType();
  SetCaption(ProgramText(kTxtJointCaption) + " - " + (type > 0 ? Params.AppliedJointType : ProgramText(kTxtNoJointType)));
}

// Returns the number of the type that the parameters stand for; 0 or less means none. The name is
// looked up each time, so a type no longer in the model counts as none.
int32_t TfrmJoint::AppliedJointType() const {
  if (Params.AppliedJointType.empty()) return 0;
  return int32_t(db_->Joints().IndexOfName(Params.AppliedJointType));
}

int32_t TfrmJoint::StoreJointType(const std::string& name) {
  const TJointRec r = joint::MakeJointTypeRecord(Params, name);
  // A type of the same name is overwritten in place and keeps its number, so bars that refer to it
  // by number get the new content.
  int64_t index = db_->Joints().IndexOfName(r.Name.Get());
  if (index > 0) db_->Joints().PutJoint(index, r);
  else index = db_->Joints().AddJoint(r);
  // The name is read back from the record, so that later searches use exactly what was stored.
  Params.AppliedJointType = r.Name.Get();
  UpdateCaption();
  return int32_t(index);
}

// Loads a stored type into the parameters through the same setters that the edits use. The order
// matters, because each setter may adjust values that depend on its own. The caller has to deal
// with the results and the drawing.
void TfrmJoint::ApplyJointType(int32_t index) {
  TJointRec r;
  db_->Joints().GetJoint(index, r);
  const joint::TJointParameters t = joint::JointTypeParameters(r);
  joint::TJointParams& p = Params;
  p.ApplyingJointType = true;
  p.SetStiffenerButtons(t.HorizStiffener, t.DiagStiffener, t.WebPlateFlags);
  p.SetEditValue(joint::kTagT1, t.ColWebPlateT);
  p.SetEditValue(joint::kTagT2, t.BeamWebPlateT);
  p.SetEditValue(joint::kTagWebShear, t.WebShearArea);
  p.P.PlateMaterial = t.PlateMaterial;
  p.SetEditValue(joint::kTagThickness, t.PlateThickness);
  p.SetEditValue(joint::kTagWeld, t.WeldThroat);
  p.SetEditValue(joint::kTagA, t.PlateWidth);
  // The height is set before the extension, which is bounded by it.
  p.SetEditValue(joint::kTagC, t.PlateHeight);
  p.SetEditValue(joint::kTagB, t.PlateExt);
  // The stored rows by hand first, so that the extension row is checked
  // against the rows it was stored with.
  p.SetAutoPosition(false);
  p.P.RowPos = t.RowPos;
  p.P.RowStiffener = t.RowStiffener;
  p.SetExtBoltRow(t.ExtBoltRow);
  p.SetExtStiffener(t.ExtStiffener);
  // A negative grade or size means that the type names none, and the present one stays.
  if (t.BoltGrade >= 0) p.SetBoltGrade(t.BoltGrade);
  if (t.BoltSize >= 0) p.SetBoltSize(t.BoltSize);
  p.SetRowCount(t.RowCount);
  // Copied a second time because the calls since the first copy can rework the rows. The stored
  // positions and stiffeners have to win.
  p.P.RowPos = t.RowPos;
  p.P.RowStiffener = t.RowStiffener;
  p.SetEditValue(joint::kTagD, t.BoltGauge);
  // Comes last, when the size, count and gauge that the rows depend on are in place.
  if (t.AutoPosition) p.SetAutoPosition(true);
  // Objections raised while the type was only half applied say nothing about the finished state,
  // so they are dropped and not shown.
  p.Messages.clear();
  // Lowered before UpdateCaption, which does nothing while it is set.
  p.ApplyingJointType = false;
  p.AppliedJointType = r.Name.Get();
  ShowParameters();
  UpdateCaption();
}

void TfrmJoint::ImportPlateMaterial() {
  // A material that is no steel is refused and the library offered again,
  // until a steel is taken or nothing.
  for (;;) {
    const int32_t added = ElemImportLibraryMaterials();
    if (added <= 0) return;
    const std::vector<joint::TJointMaterialItem> table = JwMaterialTable(*db_);
    // The message for the new material has a title only when the material is refused.
    const joint::TJointMessage refused = joint::PlateMaterialMessage(table, added);
    if (refused.TitleId != 0) {
      Params.Messages.push_back(refused);
      ShowRuleMessages();
      continue;
    }
    // The import added a material, so the list is filled again before ShowParameters looks for the
    // plate's name in it.
    mrcAnyag->Items()->Clear();
    for (const std::string& n : joint::JointPlateMaterialNames(table)) mrcAnyag->Items()->Add(n);
    Params.P.PlateMaterial = added;
    Params.ResultsValid = false;
    ShowParameters();
    UpdateCaption();
    UpdateTableAction();
    ObjectChanged();
    return;
  }
}

// The dialog has no owner, so the caller must free it.
TfrmJointOpen* TfrmJoint::MakeTypeDialog(bool saveMode) {
  auto* dialog = NewForm<TfrmJointOpen>(nullptr, saveMode);
  dialog->CopyGeometryToDialog(Params.P.JointKind, joint::JointTypeGeometry(Params), db_->ModelTolerance());
  dialog->FillTypeList(db_->Joints());
  return dialog;
}

bool TfrmJoint::SaveJointType() {
  TakeParameters();
  TfrmJointOpen* dialog = MakeTypeDialog(true);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  // Returns false when the user cancels or gives no name. OpenJointType and AcceptJoints take that
  // as giving up their own step too.
  if (dialog->ShowModal() != mrOk || dialog->ChosenName().empty()) return false;
  StoreJointType(dialog->ChosenName());
  return true;
}

void TfrmJoint::OpenJointType() {
  TakeParameters();
  std::string name;
  {
    TfrmJointOpen* dialog = MakeTypeDialog(false);
    TScopeExit freed{[dialog] { dialog->Free(); }};
    if (dialog->ShowModal() != mrOk) return;
    // The name is copied out, because the dialog is freed at the end of this block while the name
    // is needed after it.
    name = dialog->ChosenName();
    // A result of 0 means that the present parameters are stored under no name and would be lost
    // by opening another type.
    if (AppliedJointType() == 0) {
      // Unsaved parameters: saved first, dropped, or the opening given up.
      const int answer = Application->MessageBox(ProgramText(kTxtOpenOverUnsaved), dialog->Caption(), MB_YESNOCANCEL);
      if (answer == IDCANCEL) return;
      if (answer == IDYES && !SaveJointType()) return;
    }
  }
  // Looked up only now, since saving the old parameters can have added or overwritten a type.
  const int64_t index = db_->Joints().IndexOfName(name);
  if (index <= 0) return;
  ApplyJointType(int32_t(index));
  // ApplyJointType writes some values past the setters, the plate's material among them, so the
  // results are marked as out of date here in any case.
  Params.ResultsValid = false;
  UpdateTableAction();
  if (apcJoint->ActivePage() == tsEredmenyek) {
    // The results no longer fit, so the first page is shown. PageChanged then takes the parameters
    // and moves the drawing there.
    apcJoint->SetActivePage(tsMerevitesek);
    PageChanged();
  }
  ObjectChanged();
}

// Gives the joints their type when the window is closed with OK. Bars store only a type's number,
// so the parameters must first exist as a named type. False keeps the window open.
bool TfrmJoint::AcceptJoints() {
  if (AppliedJointType() == 0) {
    // Parameters that are no named type are saved as one through the type
    // dialog first; No, or no name, keeps the window open.
    if (!AskYesNo(ProgramText(kTxtJointCaption) + "|" + ProgramText(kTxtSaveType), 0)) return false;
    if (!SaveJointType() || AppliedJointType() == 0) return false;
  }
  joint::WriteJointTypeToLines(*db_, Joints, AppliedJointType());
  return true;
}

// Opens the joint window for the selected bars and returns how it was closed. The result is mrNone
// without a model or when the selection gives no joints to design; in that case the window is
// never shown.
int32_t ShowJointWindow(TKorvDataBase* db, const joint::TJointView& view,
                        std::function<void(int32_t, const TErrorRecA&)> showMessages) {
  if (!db) return mrNone;
  auto* w = NewForm<TfrmJoint>(nullptr, db, view);
  w->ShowMessages = std::move(showMessages);
  int32_t result = mrNone;
  try {
    // The joints are collected before the window is shown, so a refused selection costs the user
    // only a message.
    const bool ok = w->CollectJoints();
    if (!w->Messages.empty()) {
      // Warnings above a window that opens; the reasons when it does not.
      const int32_t intro = ok ? joint::kTxtWarning : kTxtJointsRefused;
      if (w->ShowMessages) {
        w->ShowMessages(intro, w->Messages);
      } else {
        std::string text;
        for (const TErrorRec& e : w->Messages) text += (text.empty() ? "" : "\r\n") + e.Text;
        ShowError(ProgramText(intro) + "|" + text);
      }
    }
    if (ok) result = w->ShowModal();
  } catch (...) {
    // The window has no owner, so it is freed here on an exception and below on the normal way
    // out.
    w->Free();
    throw;
  }
  w->Free();
  return result;
}
