/*
 * Builds and runs a modal settings dialog for turning selected architectural objects into
 * structural elements. The constructor counts the selection by kind and creates the controls in
 * code; showing the form then fills the material, section and layer lists from the database. The
 * click handlers keep dependent controls consistent, and Settings reads the controls into one
 * plain structure. Closing with OK drives the rest: Validate may refuse the close, otherwise the
 * form hides and the conversion runs from the close handler. The kind number links these steps, as
 * it indexes the counts and is stored in the Tag of tabs and buttons.
 */
#include "exchange/arch/frArchStat.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/drawing/StdDrawing.h"
#include "edit/elements/ElemHooks.h"
#include "edit/elements/LibraryButtons.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kArchStatHelpContext = 265;
constexpr int32_t kArchStatFormNumber = 72;
constexpr int32_t kArchStatThicknessQuantity = 1;
// The smallest thickness Validate accepts in an enabled field: 0.0001 passes, while 0.00005 or an
// empty selection of layers, which sums to 0, is refused.
constexpr double kArchStatMinThickness = 1e-4;
constexpr int32_t kArchStatSectionImportKind = 3;
constexpr int32_t kTextArchStatMaterialLibrary = 3883, kTextArchStatSectionLibrary = 3277,
                  kTextArchStatNewSections = 4478;
constexpr int32_t kTextArchStatCaption = 4156, kTextArchStatOK = 220, kTextArchStatCancel = 221,
                  kTextArchStatSlab = 4145, kTextArchStatWall = 4144, kTextArchStatColumn = 4143,
                  kTextArchStatBeam = 4147, kTextArchStatRoof = 4146, kTextArchStatLowerEnd = 5148,
                  kTextArchStatWallsToSupports = 5150, kTextArchStatColumnsToSupports = 5149,
                  kTextArchStatHinges = 2175, kTextArchStatKind = 230, kTextArchStatPlate = 528,
                  kTextArchStatShell = 530, kTextArchStatMembrane = 524, kTextArchStatRib = 522,
                  kTextArchStatBar = 521, kTextArchStatMaterial = 541, kTextArchStatSection = 542,
                  kTextArchStatThickness = 2202, kTextArchStatAutomatic = 2163, kTextArchStatMeasured = 5153,
                  kTextArchStatThickest = 5154, kTextArchStatFixed = 2181, kTextArchStatReleased = 2182,
                  kTextArchStatOne = 4046, kTextArchStatMany = 4045, kTextArchStatLayers = 5151;

// The owner destroys the control and the parent displays it, so nothing here needs deleting by
// hand. The two differ for nested controls: the form owns them while a tab or group box shows
// them. Bounds are set after the parent because they are relative to it.
template <class T>
T* ArchStatControl(TWinControl* parent, TComponent* owner, const char* name, int l, int t, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

std::string ArchStatName(const char* prefix, const char* part) { return std::string(prefix) + part; }

// Any kind that is not one of the four cases gets the beam text, the same fallback SheetOfKind
// uses, so a new kind needs a case in both.
int32_t ArchStatTabText(int32_t kind) {
  switch (kind) {
    case akWall: return kTextArchStatWall;
    case akSlab: return kTextArchStatSlab;
    case akRoof: return kTextArchStatRoof;
    case akColumn: return kTextArchStatColumn;
    default: return kTextArchStatBeam;
  }
}

}  // namespace

// The order of construction matters: the counts come first, then the page control, then the pages,
// and only then the controls placed in a page's Group, which is null until its page is built. The
// lists stay empty here and are filled in FormShow.
TfrmArchStat::TfrmArchStat(TComponent* AOwner, TKorvDataBase& db) : TfrmDefault(AOwner), db_(db) {
  SetName("frmArchStat");
  HelpContext = kArchStatHelpContext;
  SetCaption(ProgramText(kTextArchStatCaption));
  // Must precede the page building, because BuildPageHead enables each tab and shows its group box
  // by these counts. They are taken once, so a selection changed later would not alter the tabs,
  // the count text or what Validate checks.
  counts_ = db_.Arch().CountSelectedByType();
  // Its tabs show which kinds the selection holds: the others are grey.
  pcArchiCAD = ArchStatControl<TKorvPageCtrl>(this, this, "pcArchiCAD", 8, 8, 400, 304);
  // Tabs in the order slab, wall, column, beam, roof.
  BuildSurfacePage(Fodem, akSlab, "tsFodem", "gbFodem");
  BuildSurfacePage(Fal, akWall, "tsFal", "gbFal");
  BuildLinePage(Oszlop, akColumn, "tsOszlop", "gbOszlop");
  BuildLinePage(Gerenda, akBeam, "tsGerenda", "gbGerenda");
  BuildSurfacePage(Teto, akRoof, "tsTeto", "gbTeto");
  // BuildSurfacePage leaves First without a caption because its meaning depends on the page. The
  // roof gets none, as its whole kind group is hidden.
  Fodem.First->SetCaption(ProgramText(kTextArchStatPlate));
  Fal.First->SetCaption(ProgramText(kTextArchStatMembrane));

  cbFalAlsoVeg = ArchStatControl<TCheckBox>(Fal.Group, this, "cbFalAlsoVeg", 12, 184, 180, 20);
  cbFalAlsoVeg->SetCaption(ProgramText(kTextArchStatLowerEnd));
  // This box and cbFalKonv exclude each other, yet both may be off. That is why they are check
  // boxes tied together by their click handlers and not radio buttons.
  cbFalAlsoVeg->OnClick = [this](TObject* s) { cbFalAlsoVegClick(s); };
  cbFalKonv = ArchStatControl<TCheckBox>(Fal.Group, this, "cbFalKonv", 12, 208, 180, 20);
  cbFalKonv->SetCaption(ProgramText(kTextArchStatWallsToSupports));
  cbFalKonv->OnClick = [this](TObject* s) { cbFalKonvClick(s); };
  auto* laFalCsuklok = ArchStatControl<TLabel>(Fal.Group, this, "laFalCsuklok", 196, 180, 84, 16);
  laFalCsuklok->SetCaption(ProgramText(kTextArchStatHinges));
  sbF1 = HingeButton(Fal.Group, "sbF1", 212, 200);
  sbF2 = HingeButton(Fal.Group, "sbF2", 212, 228);
  // What a wall or column made a support stands for.
  fbFal = ArchStatControl<TFrameBox>(Fal.Group, this, "fbFal", 280, 182, 96, 72);
  fbFal->LoadBitmaps({"TAMASZFAL"});
  fbFal->SetImageIndex(0);

  cbOszlopAlsoVeg = ArchStatControl<TCheckBox>(Oszlop.Group, this, "cbOszlopAlsoVeg", 12, 100, 240, 20);
  cbOszlopAlsoVeg->SetCaption(ProgramText(kTextArchStatLowerEnd));
  cbOszlopAlsoVeg->OnClick = [this](TObject* s) { cbOszlopAlsoVegClick(s); };
  cbOszlopKonv = ArchStatControl<TCheckBox>(Oszlop.Group, this, "cbOszlopKonv", 12, 124, 240, 20);
  cbOszlopKonv->SetCaption(ProgramText(kTextArchStatColumnsToSupports));
  cbOszlopKonv->OnClick = [this](TObject* s) { cbOszlopKonvClick(s); };
  auto* laOszlopCsuklok = ArchStatControl<TLabel>(Oszlop.Group, this, "laOszlopCsuklok", 270, 100, 110, 16);
  laOszlopCsuklok->SetCaption(ProgramText(kTextArchStatHinges));
  sbOy1 = HingeButton(Oszlop.Group, "sbOy1", 270, 122);
  sbOz1 = HingeButton(Oszlop.Group, "sbOz1", 300, 122);
  sbOy2 = HingeButton(Oszlop.Group, "sbOy2", 270, 180);
  sbOz2 = HingeButton(Oszlop.Group, "sbOz2", 300, 180);
  laOy = ArchStatControl<TLabel>(Oszlop.Group, this, "laOy", 279, 156, 10, 16);
  laOy->SetCaption("y");
  laOz = ArchStatControl<TLabel>(Oszlop.Group, this, "laOz", 309, 156, 10, 16);
  laOz->SetCaption("z");
  fbOszlop = ArchStatControl<TFrameBox>(Oszlop.Group, this, "fbOszlop", 12, 156, 96, 72);
  fbOszlop->LoadBitmaps({"TAMASZOSZLOP"});
  fbOszlop->SetImageIndex(0);

  auto* gbGerendaTipus = ArchStatControl<TGroupBox>(Gerenda.Group, this, "gbGerendaTipus", 8, 84, 368, 44);
  auto* laGerendaTipus = ArchStatControl<TLabel>(gbGerendaTipus, this, "laGerendaTipus", 8, 10, 100, 16);
  laGerendaTipus->SetCaption(ProgramText(kTextArchStatKind));
  rbGerendaBorda = ArchStatControl<TRadioButton>(gbGerendaTipus, this, "rbGerendaBorda", 112, 8, 120, 18);
  rbGerendaBorda->SetCaption(ProgramText(kTextArchStatRib));
  rbGerendaRud = ArchStatControl<TRadioButton>(gbGerendaTipus, this, "rbGerendaRud", 240, 8, 120, 18);
  rbGerendaRud->SetCaption(ProgramText(kTextArchStatBar));
  // One of the pair has to be ticked from the start, since Settings reads only this button and
  // takes an unticked one to mean a bar.
  rbGerendaBorda->SetChecked(true);

  laTitle = ArchStatControl<TLabel>(this, this, "laTitle", 8, 320, 250, 18);
  laTitle->Font().Style |= fsBold;
  shLine = ArchStatControl<TShape>(this, this, "shLine", 8, 339, 250, 2);
  laDb = ArchStatControl<TLabel>(this, this, "laDb", 8, 342, 250, 16);
  btnOK = ArchStatControl<TButton>(this, this, "btnOK", 236, 354, 82, 25);
  btnOK->SetCaption(ProgramText(kTextArchStatOK));
  btnOK->Default = true;
  // Setting the result only asks the modal form to close. The input check sits in FormClose, which
  // can still cancel the close, so the button needs no check of its own.
  btnOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btnCancel = ArchStatControl<TButton>(this, this, "btnCancel", 326, 354, 82, 25);
  btnCancel->SetCaption(ProgramText(kTextArchStatCancel));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  SetClientWidth(416);
  SetClientHeight(387);
  // The first page with objects, in tab order.
  for (int i = 0; i < pcArchiCAD->PageCount(); ++i)
    if (pcArchiCAD->Pages(i)->Enabled()) {
      pcArchiCAD->SetActivePageIndex(i);
      break;
    }
  // Attached after the starting page is chosen, so the handler is not needed during construction.
  // FormShow calls it directly to fill in the title, line and count for that page.
  pcArchiCAD->OnChange = [this](TObject* s) { pcArchiCADChange(s); };
  SetFormNumber(kArchStatFormNumber);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// The page, box, list and button are output references into the caller's control structure, which
// the rest of the page building then uses. Component names are made from p: for "Fal" the list
// becomes "coFalAnyag" and the button "btnFalAnyagtar".
void TfrmArchStat::BuildPageHead(TTabSheet*& page, TGroupBox*& box, TComboBox*& materials, TSpeedButton*& library,
                                 int32_t kind, const char* sheet, const char* group, const std::string& p) {
  page = new TTabSheet(this);
  page->SetName(sheet);
  page->SetPageControl(pcArchiCAD);
  page->SetCaption(ProgramText(ArchStatTabText(kind)));
  // pcArchiCADChange reads the kind back from here for both the line colour and the object count.
  page->Tag = kind;
  page->SetEnabled(SelectedOfKind(kind) > 0);
  box = ArchStatControl<TGroupBox>(page, this, group, 4, 4, 384, 264);
  // A disabled tab also hides its contents, so a kind with no selected objects offers no settings
  // to edit.
  box->SetVisible(SelectedOfKind(kind) > 0);
  auto* material = ArchStatControl<TLabel>(box, this, ArchStatName("la", (p + "Anyag").c_str()).c_str(), 12, 20, 100, 16);
  material->SetCaption(ProgramText(kTextArchStatMaterial));
  materials = ArchStatControl<TComboBox>(box, this, ArchStatName("co", (p + "Anyag").c_str()).c_str(), 120, 17, 180, 22);
  materials->SetStyle(TComboBoxStyle::csDropDownList);
  library = NewLibraryButton(this, ArchStatName("btn", (p + "Anyagtar").c_str()).c_str(), "BTN_ANYAGTAR",
                             kTextArchStatMaterialLibrary, 0, 0);
  library->SetParent(box);
  library->SetBounds(304, 17, 24, 23);
  // One handler serves the library buttons of the five pages; the Tag tells it which page's list
  // should show the imported material.
  library->Tag = kind;
  library->OnClick = [this](TObject* s) { AnyagtarClick(s); };
}

// Dropping the two-letter prefix of the sheet name gives the stem for the other names: "tsFodem"
// yields "Fodem", and from it "rbFodemAVmax" or "coFodemVastagsag". A sheet name without such a
// prefix would lose its first two letters.
void TfrmArchStat::BuildSurfacePage(TSurfaceControls& c, int32_t kind, const char* sheet, const char* group) {
  const std::string p = std::string(sheet).substr(2);
  BuildPageHead(c.Sheet, c.Group, c.Material, c.MaterialLibrary, kind, sheet, group, p);
  // The thickness choice and the element kind are radio groups of their own.
  auto* av = ArchStatControl<TGroupBox>(c.Group, this, ArchStatName("gb", (p + "AV").c_str()).c_str(), 8, 44, 226, 80);
  c.AV = av;
  c.LayersLabel = ArchStatControl<TLabel>(c.Group, this, ArchStatName("la", (p + "Retegek").c_str()).c_str(), 242, 44, 134, 16);
  c.LayersLabel->SetCaption(ProgramText(kTextArchStatLayers));
  c.Layers = ArchStatControl<TCheckListBox>(c.Group, this, ArchStatName("chb", (p + "Retegek").c_str()).c_str(), 242, 62, 134, 62);
  c.Layers->Tag = kind;
  c.Layers->OnClickCheck = [this](TObject* s) { ChecklistClickCheck(s); };
  c.Max = ArchStatControl<TRadioButton>(av, this, ArchStatName("rb", (p + "AVmax").c_str()).c_str(), 8, 8, 260, 18);
  c.Max->SetCaption(ProgramText(kTextArchStatThickest));
  c.All = ArchStatControl<TRadioButton>(av, this, ArchStatName("rb", (p + "AVall").c_str()).c_str(), 8, 30, 260, 18);
  c.All->SetCaption(ProgramText(kTextArchStatMeasured));
  // Has no caption and is only 20 wide, because the thickness label beside it acts as its text;
  // VastLabelClick ticks this button when that label is clicked.
  c.User = ArchStatControl<TRadioButton>(av, this, ArchStatName("rb", (p + "AVUser").c_str()).c_str(), 8, 52, 20, 18);
  c.ThicknessLabel =
      ArchStatControl<TLabelMertek>(av, this, ArchStatName("la", (p + "Vastagsag").c_str()).c_str(), 32, 54, 80, 16);
  c.ThicknessLabel->SetWidth(80);
  c.ThicknessLabel->SetCaption(ProgramText(kTextArchStatThickness));
  c.Thickness = ArchStatControl<TTmrECombo>(av, this, ArchStatName("co", (p + "Vastagsag").c_str()).c_str(), 120, 51, 96, 22);
  c.ThicknessLabel->SetSister(c.Thickness);
  c.ThicknessLabel->Tag = kind;
  c.ThicknessLabel->OnClick = [this](TObject* s) { VastLabelClick(s); };
  // Only the slab page unticks its layers on typing. The handler is set on the combo and on its
  // inner editor, so a key is noticed whichever of the two receives it.
  if (kind == akSlab) {
    c.Thickness->OnKeyPress = [this](TObject* s, char32_t& k) { VastKeyPress(s, k); };
    c.Thickness->ValueEdit->OnKeyPress = [this](TObject* s, char32_t& k) { VastKeyPress(s, k); };
  }
  c.ThicknessLabel->SetMertek(GetQuantityObject(kArchStatThicknessQuantity));
  // The field starts at 0, which Validate refuses once the field is enabled; a value has to come
  // from the user or from the layers.
  c.ThicknessLabel->SetValueExt(0);
  c.Max->SetChecked(true);
  for (TRadioButton* r : {c.Max, c.All, c.User}) r->OnClick = [this](TObject* s) { RadioClick(s); };
  auto* kinds = ArchStatControl<TGroupBox>(c.Group, this, ArchStatName("gb", (p + "Tipus").c_str()).c_str(), 8, 128, 368, 44);
  auto* type = ArchStatControl<TLabel>(kinds, this, ArchStatName("la", (p + "Tipus").c_str()).c_str(), 8, 10, 100, 16);
  type->SetCaption(ProgramText(kTextArchStatKind));
  c.First = ArchStatControl<TRadioButton>(kinds, this, ArchStatName("rb", (p + "Lemez").c_str()).c_str(), 112, 8, 120, 18);
  c.Second = ArchStatControl<TRadioButton>(kinds, this, ArchStatName("rb", (p + "Hej").c_str()).c_str(), 240, 8, 120, 18);
  c.Second->SetCaption(ProgramText(kTextArchStatShell));
  c.First->SetChecked(true);
  // With the group hidden the user cannot change the choice, so First stays ticked and Settings
  // reports Shell as false for a roof.
  if (kind == akRoof) kinds->SetVisible(false);
}

void TfrmArchStat::BuildLinePage(TLineControls& c, int32_t kind, const char* sheet, const char* group) {
  const std::string p = std::string(sheet).substr(2);
  BuildPageHead(c.Sheet, c.Group, c.Material, c.MaterialLibrary, kind, sheet, group, p);
  auto* section = ArchStatControl<TLabel>(c.Group, this, ArchStatName("la", (p + "Szelveny").c_str()).c_str(), 12, 50, 100, 16);
  section->SetCaption(ProgramText(kTextArchStatSection));
  c.Section = ArchStatControl<TComboBox>(c.Group, this, ArchStatName("co", (p + "Szelveny").c_str()).c_str(), 120, 47, 180, 22);
  c.Section->SetStyle(TComboBoxStyle::csDropDownList);
  // Both section buttons share one click handler. The sign of the Tag selects the action, positive
  // for the library and negative for the editor, and its absolute value is the kind.
  auto button = [&](const char* part, const char* glyph, int32_t hint, int32_t tag, int x) {
    TSpeedButton* b = NewLibraryButton(this, ArchStatName("btn", (p + part).c_str()).c_str(), glyph, hint, 0, 0);
    b->SetParent(c.Group);
    b->SetBounds(x, 47, 24, 23);
    b->Tag = tag;
    b->OnClick = [this](TObject* s) { SzelvenytarClick(s); };
    return b;
  };
  c.SectionLibrary = button("Szelveny", "BTN_SZELVENYTAR", kTextArchStatSectionLibrary, kind, 304);
  c.NewSection = button("Uj", "BTN_UJSZELV", kTextArchStatNewSections, -kind, 330);
}

TSpeedButton* TfrmArchStat::HingeButton(TWinControl* parent, const char* name, int left, int top) {
  auto* b = ArchStatControl<TSpeedButton>(parent, this, name, left, top, 24, 24);
  // Each a toggle of its own.
  b->SetGroupIndex(++hingeGroups_);
  b->AllowAllUp = true;
  b->SetHint(ProgramText(kTextArchStatFixed));
  b->OnClick = [this](TObject* s) { sbClick(s); };
  return b;
}

TTabSheet* TfrmArchStat::SheetOfKind(int32_t kind) const {
  switch (kind) {
    case akWall: return Fal.Sheet;
    case akSlab: return Fodem.Sheet;
    case akRoof: return Teto.Sheet;
    case akColumn: return Oszlop.Sheet;
    default: return Gerenda.Sheet;
  }
}

// Refills the controls from the database each time the form is shown. ShowLayers has to run before
// the final RadioClick, because whether a thickness field is enabled depends on the ListShown flag
// set there.
void TfrmArchStat::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  // The ACH_ sections of the selected columns and beams exist before the
  // lists are filled.
  TArchModell& arch = db_.Arch();
  // Objects are numbered from 1, so the count itself is a valid index. The value GetObjectSection
  // returns is dropped on purpose; the call is made for the section it leaves in the database.
  for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
    const uint16_t kind = arch.GetObjectType(i);
    if ((kind == akColumn || kind == akBeam) && arch.HasFlag(i, kArchSelected)) arch.GetObjectSection(i);
  }
  FillMaterialLists();
  FillSectionLists();
  const std::array<TArchLayerSummary, 3> layers = CollectArchLayers(arch);
  // The array holds only the three surface kinds and is indexed by kind minus one, so a column or
  // beam kind must not be used with it.
  ShowLayers(Fal, layers[akWall - 1]);
  ShowLayers(Fodem, layers[akSlab - 1]);
  ShowLayers(Teto, layers[akRoof - 1]);
  pcArchiCADChange(pcArchiCAD);
  RadioClick(nullptr);
}

namespace {
// The list holds the names, and the item it showed stays chosen (else the
// first); first: the text of an item before the names.
void RefillArchStatList(TComboBox* list, const std::vector<std::string>& names, const std::string& first) {
  // The choice is remembered by name and not by index, because entries may have moved after an
  // import. If the name is gone the first item is chosen, and an empty list gets -1. Of two equal
  // names the first is taken.
  const int shown = list->ItemIndex();
  const std::string was = shown >= 0 ? list->Items()->Strings(shown) : std::string();
  list->Items()->Clear();
  if (!first.empty()) list->Items()->Add(first);
  for (const std::string& n : names) list->Items()->Add(n);
  int chosen = list->Items()->Count() > 0 ? 0 : -1;
  for (int i = 0; shown >= 0 && i < list->Items()->Count(); ++i)
    if (list->Items()->Strings(i) == was) {
      chosen = i;
      break;
    }
  list->SetItemIndex(chosen);
}
}  // namespace

// Materials are numbered from 1 and list items from 0, so item 0 is material 1; Settings adds the
// one back. The five lists are refilled together since they show the same database.
void TfrmArchStat::FillMaterialLists() {
  std::vector<std::string> names;
  for (int64_t k = 1; k <= db_.Materials().Count(); ++k) names.push_back(db_.Materials().GetName(k));
  for (TComboBox* m : {Fodem.Material, Fal.Material, Teto.Material, Oszlop.Material, Gerenda.Material})
    RefillArchStatList(m, names, "");
}

void TfrmArchStat::FillSectionLists() {
  std::vector<std::string> names;
  for (int32_t k = 1; k <= db_.Sections().Count(); ++k) names.push_back(db_.Sections().GetName(k));
  // The automatic entry takes item 0 and shifts the names by one, so here the item index equals
  // the section number, unlike in the material lists.
  for (TComboBox* s : {Oszlop.Section, Gerenda.Section}) RefillArchStatList(s, names, ProgramText(kTextArchStatAutomatic));
}

void TfrmArchStat::AnyagtarClick(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  const int32_t added = ElemImportLibraryMaterials();
  // The result is used as the number of the imported material. Anything outside 1 to the count
  // means there is nothing to choose, and the lists are left as they are.
  if (added < 1 || added > db_.Materials().Count()) return;
  FillMaterialLists();
  const std::string name = db_.Materials().GetName(added);
  const int32_t kind = int32_t(b->Tag);
  TComboBox* list = kind == akWall     ? Fal.Material
                    : kind == akSlab   ? Fodem.Material
                    : kind == akRoof   ? Teto.Material
                    : kind == akColumn ? Oszlop.Material
                                       : Gerenda.Material;
  // Only the list of the page whose button was clicked moves to the new material; the other four
  // keep their earlier choice through the refill.
  if (const int i = list->Items()->IndexOf(name); i >= 0) list->SetItemIndex(i);
}

void TfrmArchStat::SzelvenytarClick(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  // Taken before the import or the editor runs, as it is the only way to tell afterwards whether
  // sections were added and where the new ones begin.
  const int32_t before = db_.Sections().Count();
  if (b->Tag > 0)
    ElemImportLibrarySections(kArchStatSectionImportKind);
  else
    ElemEditNewSections();
  if (db_.Sections().Count() <= before) return;
  FillSectionLists();
  // Item 0 is the automatic section: item k is section k.
  TComboBox* list = std::abs(b->Tag) == akColumn ? Oszlop.Section : Gerenda.Section;
  // New sections follow the existing ones: with 7 before and 3 added, item 8 is section 8, the
  // first new one. The lists must be refilled first, or that item would not exist yet.
  list->SetItemIndex(before + 1);
}

// Fills one surface page from the layers collected for its kind and switches it between two
// layouts: the radio group with the thickness inside it, or the layer list with the thickness
// field placed directly on the page.
void TfrmArchStat::ShowLayers(TSurfaceControls& c, const TArchLayerSummary& summary) {
  // The thicknesses of the kind's objects are offered, whatever the list.
  c.ThicknessLabel->ClearValues();
  for (double v : summary.Values) c.ThicknessLabel->AddValue(v);
  c.ThicknessLabel->UpdateComboItems();
  c.ListShown = summary.ListShown();
  c.Layers->Items()->Clear();
  c.LayerThickness.clear();
  c.LayersLabel->SetVisible(c.ListShown);
  c.Layers->SetVisible(c.ListShown);
  // Without a list the thickness is chosen in the group; with one, the field
  // takes the ticked layers.
  c.AV->SetVisible(!c.ListShown);
  if (!c.ListShown) return;
  const TMertekObj* length = GetQuantityObject(kArchStatThicknessQuantity);
  for (const TArchReteg& l : summary.Layers) {
    std::string name = l.Name.Get();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const float t = l.Thickness;
    // A layer whose FillId is -1 is marked with a star in place of its thickness. Its thickness
    // still goes into LayerThickness below, so it counts in the sum when ticked.
    c.Layers->Items()->Add(l.FillId == -1 ? Format("%s *", name)
                                          : Format("%s:[%s]", name, length ? length->FormatValue(t, true) : ""));
    // Kept in step with the list items, one value for each, because ChecklistClickCheck uses the
    // item index to look up the thickness.
    c.LayerThickness.push_back(t);
  }
  c.Layers->SetChecked(summary.ThickestLayer(), true);
  // The label and field were created inside the AV group, which is hidden when a list is shown and
  // would hide them too. Moving them to the page's group box keeps them visible.
  c.ThicknessLabel->SetParent(c.Group);
  c.ThicknessLabel->SetBounds(12, 50, 100, 16);
  c.Thickness->SetParent(c.Group);
  c.Thickness->SetBounds(120, 47, 96, 22);
  if (summary.Thickest > 0) c.ThicknessLabel->SetValueExt(summary.Thickest);
}

// The field becomes the sum of the ticked layers: ticking 0.10 and 0.25 gives 0.35. With none
// ticked it becomes 0, which Validate then refuses because the field is enabled while a list is
// shown.
void TfrmArchStat::ChecklistClickCheck(TObject* Sender) {
  auto* list = dynamic_cast<TCheckListBox*>(Sender);
  for (TSurfaceControls* c : {&Fodem, &Fal, &Teto}) {
    if (c->Layers != list) continue;
    double sum = 0;
    for (size_t k = 0; k < c->LayerThickness.size(); ++k)
      if (c->Layers->Checked(int(k))) sum += c->LayerThickness[k];
    c->ThicknessLabel->SetValueExt(sum);
  }
}

// Called by the page control on a user's tab change, and directly by FormShow and Validate, since
// choosing a page from code does not raise the event.
void TfrmArchStat::pcArchiCADChange(TObject*) {
  TTabSheet* page = pcArchiCAD->ActivePage();
  if (!page) return;
  laTitle->SetCaption(page->Caption());
  const bool on = page->Enabled();
  laTitle->Font().Color = on ? clBtnText : clBtnShadow;
  shLine->SetWidth(std::max(laTitle->Width(), 1));
  // Kinds 1 to 5 map to drawing colours 80 to 84. A disabled page gets the shadow colour for both
  // its title and its line.
  shLine->Brush().Color = on ? DrawColor(79 + int32_t(page->Tag)) : clBtnShadow;
  shLine->Pen().Color = shLine->Brush().Color;
  shLine->Invalidate();
  const int32_t n = SelectedOfKind(int32_t(page->Tag));
  // No objects gives an empty text, one gives the singular text, and only the plural text takes
  // the number as an argument.
  laDb->SetCaption(n == 0 ? std::string() : n == 1 ? ProgramText(kTextArchStatOne) : Format(ProgramText(kTextArchStatMany), n));
}

// Finds the page from the active tab, not from the sender, as the event may come from the combo or
// its inner editor. Unticking by code does not raise the list's click event, so the sum is not
// recalculated over the typed value.
void TfrmArchStat::VastKeyPress(TObject*, char32_t&) {
  TSurfaceControls* c = nullptr;
  if (TTabSheet* page = pcArchiCAD->ActivePage())
    for (TSurfaceControls* s : {&Fodem, &Fal, &Teto})
      if (s->Sheet == page) c = s;
  if (!c || !c->Layers) return;
  for (int i = 0; i < c->Layers->Items()->Count(); ++i) c->Layers->SetChecked(i, false);
}

void TfrmArchStat::VastLabelClick(TObject*) {
  if (TTabSheet* page = pcArchiCAD->ActivePage())
    for (TSurfaceControls* s : {&Fodem, &Fal, &Teto})
      if (s->Sheet == page && s->User) s->User->SetChecked(true);
}

// Ignores the sender and updates all three surface pages, which is why FormShow can call it with
// null. The enabled state set here also decides whether Validate checks the thickness at all.
void TfrmArchStat::RadioClick(TObject*) {
  for (TSurfaceControls* c : {&Fodem, &Fal, &Teto})
    if (c->Thickness && c->User) c->Thickness->SetEnabled(c->ListShown || c->User->Checked());
}

void TfrmArchStat::sbClick(TObject* Sender) {
  // A pressed button means released and a raised one fixed; Settings passes the same Down state on
  // as the hinge flags.
  if (auto* b = dynamic_cast<TSpeedButton*>(Sender))
    b->SetHint(ProgramText(b->Down() ? kTextArchStatReleased : kTextArchStatFixed));
}

void TfrmArchStat::cbFalAlsoVegClick(TObject*) {
  if (cbFalAlsoVeg->Checked()) {
    cbFalKonv->SetChecked(false);
    // The button is raised before it is disabled, because Settings reads Down even from a disabled
    // button and would otherwise still report the release.
    sbF1->SetDown(false);
    sbF1->SetEnabled(false);
  } else {
    sbF1->SetEnabled(true);
  }
}

void TfrmArchStat::cbFalKonvClick(TObject*) {
  if (!cbFalKonv->Checked()) return;
  cbFalAlsoVeg->SetChecked(false);
  // Enabled here as well, so the button is usable again whether or not clearing the other box runs
  // that box's own handler.
  sbF1->SetEnabled(true);
}

void TfrmArchStat::cbOszlopAlsoVegClick(TObject*) {
  if (cbOszlopAlsoVeg->Checked()) cbOszlopKonv->SetChecked(false);
}

void TfrmArchStat::cbOszlopKonvClick(TObject*) {
  if (cbOszlopKonv->Checked()) cbOszlopAlsoVeg->SetChecked(false);
}

// Reads the controls without changing them. Pages with no selected objects are filled in too, and
// their Shown flag is false, so a reader must look at Shown first.
TArchStatSettings TfrmArchStat::Settings() const {
  TArchStatSettings s;
  auto surface = [&](const TSurfaceControls& c, int32_t kind, TArchSurfacePage& page) {
    page.Shown = SelectedOfKind(kind) > 0;
    // Turns the item index into a material number counted from 1: item 2 is material 3, and no
    // choice, -1, becomes 0. Validate refuses that last case for the kinds that are selected.
    page.Material = c.Material->ItemIndex() + 1;
    page.LayerListShown = c.ListShown;
    page.Field = c.ThicknessLabel->ValueExt();
    // The radio buttons are read even while a layer list hides them, so Choice alone does not
    // describe the page; LayerListShown carries that case beside it.
    page.Choice = c.User->Checked() ? atUser : c.Max->Checked() ? atThickestLayer : atMeasured;
    page.Shell = c.Second->Checked();
  };
  surface(Fodem, akSlab, s.Slab);
  surface(Fal, akWall, s.Wall);
  surface(Teto, akRoof, s.Roof);
  s.Wall.LowerEdgeSupport = cbFalAlsoVeg->Checked();
  s.Wall.ToSupports = cbFalKonv->Checked();
  s.Wall.F1 = sbF1->Down();
  s.Wall.F2 = sbF2->Down();
  s.Column.Shown = SelectedOfKind(akColumn) > 0;
  s.Column.Material = Oszlop.Material->ItemIndex() + 1;
  // Item 0 is the automatic section, and an index of -1 is raised to the same 0, so a list without
  // a choice also means automatic.
  s.Column.Section = std::max(0, Oszlop.Section->ItemIndex());
  s.Column.Y1 = sbOy1->Down();
  s.Column.Z1 = sbOz1->Down();
  s.Column.Y2 = sbOy2->Down();
  s.Column.Z2 = sbOz2->Down();
  s.Column.LowerEndSupport = cbOszlopAlsoVeg->Checked();
  s.Column.ToSupports = cbOszlopKonv->Checked();
  s.Beam.Shown = SelectedOfKind(akBeam) > 0;
  s.Beam.Material = Gerenda.Material->ItemIndex() + 1;
  s.Beam.Section = std::max(0, Gerenda.Section->ItemIndex());
  s.Beam.Rib = rbGerendaBorda->Checked();
  return s;
}

bool TfrmArchStat::Validate() {
  struct TPage {
    int32_t kind;
    TComboBox* material;
    const TSurfaceControls* surface;
  };
  // Listed in tab order, so the first failing tab from the left is the one brought forward.
  // Columns and beams have no thickness and carry a null surface, which skips that test.
  const TPage pages[] = {{akSlab, Fodem.Material, &Fodem},
                         {akWall, Fal.Material, &Fal},
                         {akColumn, Oszlop.Material, nullptr},
                         {akBeam, Gerenda.Material, nullptr},
                         {akRoof, Teto.Material, &Teto}};
  for (const TPage& p : pages) {
    if (SelectedOfKind(p.kind) <= 0) continue;
    TWinControl* failing = nullptr;
    if (p.material->ItemIndex() < 0) failing = p.material;
    else if (p.surface && p.surface->Thickness->Enabled() &&
             p.surface->ThicknessLabel->ValueExt() < kArchStatMinThickness)
      failing = p.surface->Thickness;
    if (!failing) continue;
    // The page has to be active before the focus is set, because a control on a hidden page cannot
    // take it. The title is updated by hand since no change event follows.
    pcArchiCAD->SetActivePage(SheetOfKind(p.kind));
    pcArchiCADChange(pcArchiCAD);
    if (failing->CanFocus()) failing->SetFocus();
    return false;
  }
  return true;
}

// Reads the settings from the live controls, so it has to run while the form still exists, even if
// it is already hidden.
void TfrmArchStat::ApplyConversion() { ApplyArchConversion(db_, Settings()); }

void TfrmArchStat::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  // Any result other than OK ends here, leaving the model unconverted.
  if (ModalResult() != mrOk) return;
  if (!Validate()) {
    // Cancels the close, so the user stays in the dialog on the page that Validate brought forward
    // and can correct the input.
    Action = TCloseAction::caNone;
    return;
  }
  // The form is hidden and pending messages are handled first, so the windows behind it are
  // repainted before the conversion occupies the thread. As this happens during the close, the
  // conversion is finished by the time the modal call returns.
  SetVisible(false);
  Application->ProcessMessages();
  ApplyConversion();
}
