#include "design/rcbeam/ui/GerInfoList.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr TColor kGerInfoNavy = 0x800000;  // red 0, green 0, blue 128

// Texts of the list (the document texts).
constexpr int32_t kGerInfoTitle = 1374, kGerInfoLongitudinal = 1377, kGerInfoStirrups = 1376;
constexpr int32_t kGerInfoMbc = 1136, kGerInfoMbt = 1137, kGerInfoXi0 = 1138;
constexpr int32_t kGerInfoB = 1342, kGerInfoH = 1343, kGerInfoT = 1344, kGerInfoB1 = 1345;
constexpr int32_t kGerInfoUf = 1346, kGerInfoUa = 1347, kGerInfoDiameter = 1373, kGerInfoLegs = 1372;
// The Romanian beam types 6, 5, ..., -1 name texts 1386 to 1393.
constexpr int32_t kGerInfoBeamTypeFirst = 1386;

// Section sizes and bar places, and bar diameters.
constexpr int32_t kGerInfoSectionQuantity = 10, kGerInfoBarQuantity = 52;

// The shape glyphs: a rectangle outline, the T with its flange at the top
// and the upturned T with its flange at the bottom.
constexpr const char* kGerInfoRectangleGlyph = "\u25AD";
constexpr const char* kGerInfoFlangeTopGlyph = "T";
constexpr const char* kGerInfoFlangeBottomGlyph = "\u22A5";

std::string GerInfoSteelName(const TKorvDataBase& db, int32_t steel) {
  const TDBBetonacelObj& steels = db.RebarSteels();
  if (steel < 1 || steel > steels.Count()) return std::string();
  TRebarSteelRec s{};
  steels.GetRebarSteel(steel, s);
  return s.Name.Get();
}

std::string GerInfoMaterialName(const TKorvDataBase& db, int32_t material) {
  if (material < 1 || material > db.Materials().Count()) return std::string();
  return db.Materials().GetName(material);
}

// "[unit]=" after a label; the label alone without the unit.
std::string GerInfoSuffix(const TMertekObj* unit) { return unit ? "[" + unit->GetUnitName() + "]=" : "="; }

std::string GerInfoValue(const TMertekObj* unit, double x) {
  if (!std::isfinite(x)) return "-";
  if (unit) return unit->FormatValue(x, false);
  char b[64];
  std::snprintf(b, sizeof b, "%g", x);
  return b;
}

std::string GerInfoFixed(double x) {
  if (!std::isfinite(x)) return "-";
  char b[64];
  std::snprintf(b, sizeof b, "%f", x);
  return b;
}

}  // namespace

void FillGerInfoList(TInfoList& list, TKorvDataBase* model, const TGerParamRec& r) {
  const TMertekObj* section = GetQuantityObject(kGerInfoSectionQuantity);
  const TMertekObj* bar = GetQuantityObject(kGerInfoBarQuantity);
  TNullMertek ratio;
  ratio.Decimals = 3;
  const std::string sectionSuffix = GerInfoSuffix(section), barSuffix = GerInfoSuffix(bar);
  const uint8_t code = model ? model->GetDesignCode() : 0xFF;
  const bool romanian = model && GerParamPageOfCode(code) == gpRomanian;

  const auto centred = [&list](const std::string& text, TColor colour) {
    TInfoList::AddCell(list.AddLine(), text, 'C', 0, colour);
  };
  const auto value = [&list](const std::string& label, const std::string& text) {
    TInfoLine& l = list.AddLine();
    TInfoList::AddCell(l, label, 'R', 0, clBlack);
    TInfoList::AddCell(l, text, 'L', 0, kGerInfoNavy);
  };
  const auto size = [&](int32_t label, double x) {
    value(DocumentText(label) + sectionSuffix, GerInfoValue(section, x));
  };

  centred(DocumentText(kGerInfoTitle), clBlack);
  centred(model ? GerInfoMaterialName(*model, r.Concrete()) : std::string(), kGerInfoNavy);
  if (romanian) {
    if (r.Mbc() != 1) value(ExpandLetterEscapes(DocumentText(kGerInfoMbc), true) + " =", GerInfoFixed(r.Mbc()));
    if (r.Mbt() != 1) value(ExpandLetterEscapes(DocumentText(kGerInfoMbt), true) + " =", GerInfoFixed(r.Mbt()));
  }
  switch (r.ShapeByte()) {
    case bsRectangle: centred(kGerInfoRectangleGlyph, clBlack); break;
    case bsTFlangeTop: centred(kGerInfoFlangeTopGlyph, clBlack); break;
    case bsTFlangeBottom: centred(kGerInfoFlangeBottomGlyph, clBlack); break;
    default: centred(std::string(), clBlack); break;
  }
  size(kGerInfoB, r.B());
  size(kGerInfoH, r.H());
  if (r.IsTSection()) {
    size(kGerInfoT, r.T());
    size(kGerInfoB1, r.B1());
  }

  centred(DocumentText(kGerInfoLongitudinal), clBlack);
  centred(model ? GerInfoSteelName(*model, r.Steel()) : std::string(), kGerInfoNavy);
  size(kGerInfoUf, r.Uf());
  size(kGerInfoUa, r.Ua());
  if (romanian) value(DocumentText(kGerInfoXi0) + " =", GerInfoValue(&ratio, r.Xi0()));

  centred(DocumentText(kGerInfoStirrups), clBlack);
  centred(model ? GerInfoSteelName(*model, r.EffectiveStirrupSteel()) : std::string(), kGerInfoNavy);
  value(DocumentText(kGerInfoDiameter) + barSuffix, GerInfoValue(bar, r.StirrupDiameter()));
  value(DocumentText(kGerInfoLegs) + "=", std::to_string(r.Legs()));

  centred(model ? GetCodeAbbrev(code) : std::string(), kGerInfoNavy);
  if (romanian) {
    const int32_t type = model->DesignCode().GetBeamOption();
    const std::string text =
        type >= -1 && type <= 6 ? DocumentText(kGerInfoBeamTypeFirst + 6 - type) : std::string("--");
    const size_t bar1 = text.find('|');
    centred(text.substr(0, bar1), clBlack);
    if (bar1 != std::string::npos) centred(text.substr(bar1 + 1), clBlack);
  }
}

TfrmGerInfoList::TfrmGerInfoList(TComponent* AOwner, TKorvDataBase* model)
    : TfrmInfoListForm(AOwner), model_(model) {
  SetName("frmGerInfoList");
  // The list keeps no room for scroll bars: the beam window's panel has none.
  OnCreate = [this](TObject* sender) {
    FormCreate(sender);
    LeaveSpaceForScrollBars = false;
  };
}

TfrmGerInfoList::~TfrmGerInfoList() = default;

void TfrmGerInfoList::ShowParams(const TBeamDesignRec& rec) {
  List = std::make_unique<TInfoList>();
  UseListCanvas();
  List->BorderColour = clBtnShadow;
  FillGerInfoList(*List, model_, TGerParamRec::FromModel(rec));
  Layout();
}
