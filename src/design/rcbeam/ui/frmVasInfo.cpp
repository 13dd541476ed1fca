/*
 * Shows the reinforcement parameters of one surface element in a modal list. ShowVasInfo puts the
 * element number and the screen point into the form before ShowModal, because showing it runs
 * FormShow and then Prepare, which reads both. Prepare fetches the record, has VasInfoLines turn
 * it into text for the model's design code, and derives the list height, the button position and
 * the window size from the number of lines. ShowReinforcementInfoProc leads here once
 * InstallVasInfoWindow has run.
 */
#include "design/rcbeam/ui/frmVasInfo.h"

#include <algorithm>

#include "display/DisplayRegister.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "results/texts/TextContext.h"
#include "ui/controls/TabList.h"

namespace {

constexpr int32_t kVasInfoCaption = 1532, kVasInfoOK = 908;
constexpr int32_t kVasInfoThicknessQuantity = 4, kVasInfoDiameterQuantity = 52;
constexpr int32_t kVasInfoListWidth = 260, kVasInfoClientWidth = 270, kVasInfoLeft = 2;
constexpr int32_t kVasInfoButtonGap = 15, kVasInfoBottomGap = 8, kVasInfoRightGap = 10;
constexpr int32_t kVasInfoButtonWidth = 75, kVasInfoButtonHeight = 25;
constexpr int32_t kVasInfoDutch = 4;

std::string VasInfoName(int32_t text, const std::string& name) { return ProgramText(text) + " :|" + name; }
std::string VasInfoValue(int32_t text, const std::string& value) { return ProgramText(text) + " =|" + value; }
std::string VasInfoQuantity(int32_t text, int32_t quantity, float value) {
  return VasInfoValue(text, texts::Qv(quantity, value, true));
}

// Steel numbers count from 1. A number outside 1..Count, such as the 0 of an empty record, gives
// an empty name, so the line keeps its label with nothing after it.
std::string VasInfoSteelName(const TKorvDataBase& db, int32_t steel) {
  const TDBBetonacelObj& steels = db.RebarSteels();
  if (steel < 1 || steel > steels.Count()) return std::string();
  TRebarSteelRec s{};
  steels.GetRebarSteel(steel, s);
  return s.Name.Get();
}

// One face of the Dutch record: heading, classes, reduction, outermost
// layer, cover and the two diameters.
void VasInfoDutchFace(const TDBSzabvanyObj& code, const TReinforcementParamRec& r, bool top,
                      std::vector<std::string>& lines) {
  // Each face has its own byte, the top one just before the bottom one. The offsets hold for the
  // Dutch record alone: under codes up to 3, VasInfoLines reads a float at 17 and another at 21.
  const int32_t env = r.ByteAt(top ? 17 : 18), surf = r.ByteAt(top ? 19 : 20);
  const bool reduce = r.ByteAt(top ? 21 : 22) != 0;
  const bool yOutside = r.ByteAt(top ? 57 : 58) == 1;
  std::string envName, surfName;
  code.GetReinfParamText1(env, envName);
  code.GetReinfParamText2(surf, surfName);
  lines.push_back(ProgramText(top ? 5179 : 5180) + "|");
  lines.push_back(VasInfoName(5181, envName));
  lines.push_back(VasInfoName(5182, surfName));
  lines.push_back(VasInfoName(5183, ProgramText(reduce ? 1269 : 1270)));
  lines.push_back(VasInfoName(5221, ProgramText(yOutside ? 253 : 252)));
  lines.push_back(VasInfoQuantity(top ? 5208 : 5209, kVasInfoThicknessQuantity, r.FloatAt(top ? 59 : 63)));
  lines.push_back(VasInfoQuantity(top ? 5210 : 5211, kVasInfoDiameterQuantity, r.FloatAt(top ? 39 : 47)));
  lines.push_back(VasInfoQuantity(top ? 5212 : 5213, kVasInfoDiameterQuantity, r.FloatAt(top ? 43 : 51)));
}

}  // namespace

// The concrete and steel lines appear for each code, the rest depends on its id. Codes up to 3
// give 9 lines in all, the Dutch code 20 (4 general ones and 8 per face), and an id above 4 just
// the first 2.
std::vector<std::string> VasInfoLines(const TKorvDataBase& db, const TReinforcementParamRec& r) {
  std::vector<std::string> lines;
  lines.push_back(VasInfoName(4235, db.Materials().GetName(r.Concrete)));
  lines.push_back(VasInfoName(4237, VasInfoSteelName(db, r.RebarSteel)));
  const TDBSzabvanyObj& code = db.DesignCode();
  const int32_t id = code.CodeId();
  if (id <= 3) {
    lines.push_back(VasInfoQuantity(4247, kVasInfoThicknessQuantity, r.Thickness));
    lines.push_back(VasInfoValue(4272, texts::Fmt("%g", double(r.FloatAt(13)))));
    lines.push_back(VasInfoValue(4273, texts::Fmt("%g", double(r.FloatAt(17)))));
    // Pairs of a label text and the offset of its float in the record, 4 bytes apart.
    const int32_t covers[4][2] = {{4275, 21}, {4276, 25}, {4277, 29}, {4278, 33}};
    for (const auto& c : covers) lines.push_back(VasInfoQuantity(c[0], kVasInfoThicknessQuantity, r.FloatAt(c[1])));
  } else if (id == kVasInfoDutch) {
    lines.push_back(VasInfoName(4247, texts::Qv(kVasInfoThicknessQuantity, r.Thickness, true)));
    lines.push_back(VasInfoName(5178, texts::Fmt("%g mm", double(r.FloatAt(13)))));
    VasInfoDutchFace(code, r, true, lines);
    VasInfoDutchFace(code, r, false, lines);
  }
  return lines;
}

// On a screen 1920 wide, x = 1900 with w = 270 would end at 2170, so Left becomes 1920 - 270 - 10
// = 1640. With y = 100 and h = 200, Top would be -105 and becomes 130.
TVasInfoPlace VasInfoPlacement(int32_t x, int32_t y, int32_t w, int32_t h, int32_t screenWidth) {
  TVasInfoPlace p{x, y - h - 5};
  if (p.Left + w > screenWidth) p.Left = screenWidth - w - kVasInfoRightGap;
  if (p.Top < 0) p.Top = y + 30;
  return p;
}

TfrmVasInfo::TfrmVasInfo(TComponent* AOwner, TKorvDataBase* model) : TfrmDefault(AOwner), model_(model) {
  SetName("frmVasInfo");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetCaption(ProgramText(kVasInfoCaption));
  SetClientWidth(kVasInfoClientWidth);

  tlVasParams = new TTabList(this);
  tlVasParams->SetName("tlVasParams");
  tlVasParams->SetParent(this);
  tlVasParams->SetBorderStyle(TBorderStyle::bsNone);
  tlVasParams->SetColor(clBtnFace);
  tlVasParams->SetAlign1(TAlignment::taRightJustify);
  tlVasParams->SetAlign2(TAlignment::taRightJustify);
  tlVasParams->DefaultColor = clNavy;
  tlVasParams->Color2 = clNavy;
  tlVasParams->SetUseBold(true);
  tlVasParams->SetUseTeX(true);
  tlVasParams->SetEnabled(false);  // a list to read: it takes no focus

  btOK = new TButton(this);
  btOK->SetName("btOK");
  btOK->SetParent(this);
  btOK->SetCaption(ProgramText(kVasInfoOK));
  btOK->ModalResult = mrOk;
  btOK->Default = true;
  // Enter and Escape both press this button, and its mrOk ends the modal loop either way.
  btOK->Cancel = true;

  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
}

// The lines must be in the list before the columns are measured and the height is taken. With 9
// lines of 16 pixels the list is 144 high, the button starts at 159 and the client area is 159 +
// 25 + 8 = 192 high.
void TfrmVasInfo::Prepare() {
  TReinforcementParamRec r{};
  if (model_) {
    TDBVasParObj& params = model_->Surfaces().Params();
    // Elements count from 1. For a number out of range r stays zeroed, and the list is still built
    // from that empty record.
    if (Surface >= 1 && Surface <= params.Count()) params.GetParams(Surface, r);
  }
  tlVasParams->Items()->Clear();
  if (model_)
    for (const std::string& line : VasInfoLines(*model_, r)) tlVasParams->Items()->Add(line);
  tlVasParams->MeasureColumns();
  const int32_t listHeight = tlVasParams->Items()->Count() * tlVasParams->ItemHeight();
  tlVasParams->SetBounds(kVasInfoLeft, 0, kVasInfoListWidth, listHeight);
  const int32_t buttonTop = listHeight + kVasInfoButtonGap;
  btOK->SetBounds(kVasInfoClientWidth - kVasInfoButtonWidth - kVasInfoRightGap, buttonTop, kVasInfoButtonWidth,
                  kVasInfoButtonHeight);
  SetClientWidth(kVasInfoClientWidth);
  SetClientHeight(buttonTop + kVasInfoButtonHeight + kVasInfoBottomGap);
  // Placement works with the outer size, borders included, so it has to follow the setting of the
  // client size.
  const TVasInfoPlace p = VasInfoPlacement(PosX, PosY, Width(), Height(), Screen->Width());
  SetBounds(p.Left, p.Top, Width(), Height());
}

void TfrmVasInfo::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  Prepare();
}

void TfrmVasInfo::FormResize(TObject*) {
  if (btOK) btOK->SetLeft(ClientWidth() - btOK->Width() - kVasInfoRightGap);
}

// The two unnamed parameters are there to fit the signature of the hook. The form is freed on both
// paths, and an exception from the modal loop is passed on afterwards.
void ShowVasInfo(TComponent* owner, int32_t surface, int32_t x, int32_t y, int32_t, int32_t) {
  TfrmVasInfo* f = NewForm<TfrmVasInfo>(owner, TextModel());
  f->Surface = surface;
  f->PosX = x;
  f->PosY = y;
  try {
    f->ShowModal();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}

void InstallVasInfoWindow() { ShowReinforcementInfoProc = ShowVasInfo; }
