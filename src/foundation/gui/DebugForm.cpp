#include "foundation/gui/DebugForm.h"

#include "platform/system/Exception.h"
#include "platform/vcl/Application.h"

TfrmDebug::TfrmDebug(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmDebug");
  SetCaption("Debug");
  SetBounds(100, 100, 420, 300);
  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(TScrollStyle::ssBoth);
  btnClear = new TButton(this);
  btnClear->SetName("btnClear");
  btnClear->SetParent(this);
  btnClear->SetCaption("Clear");
  btnSave = new TButton(this);
  btnSave->SetName("btnSave");
  btnSave->SetParent(this);
  btnSave->SetCaption("Save");
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Title = "Save Debug List";
  SaveDialog1->Filter = "Debug lists (*.dbg)|*.dbg";
  FontDialog1 = new TFontDialog(this);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  btnClear->OnClick = [this](TObject* s) { btnClearClick(s); };
  btnSave->OnClick = [this](TObject* s) { btnSaveClick(s); };
  Memo1->OnClick = [this](TObject* s) { Button1Click(s); };
  SetDebugWindow(this);
  FontCharsetProc = LayerFontSupportsCharset;
}

TfrmDebug::~TfrmDebug() {
  if (DebugWindow() == this) SetDebugWindow(nullptr);
}

void TfrmDebug::FormCreate(TObject*) {
  PlacementNumber = 71;
  Memo1->Lines()->Clear();
  SetDebugTracing(false);
  Hide();
}

void TfrmDebug::FormShow(TObject*) {
  Memo1->Font().Name = "Lucida Console";
  Memo1->Font().SetSize(8);
  Memo1->SetBounds(0, 0, ClientWidth(), Height() - 63);
  btnClear->SetBounds(Width() - 172, Memo1->Top() + Memo1->Height() + 8, btnClear->Width(), btnClear->Height());
  btnSave->SetBounds(btnClear->Left() + 83, btnClear->Top(), btnSave->Width(), btnSave->Height());
}

void TfrmDebug::btnClearClick(TObject*) { Memo1->Lines()->Clear(); }

void TfrmDebug::btnSaveClick(TObject*) {
  if (SaveDialog1->Execute()) SaveDebugLines(SaveDialog1->FileName);
}

void TfrmDebug::Button1Click(TObject*) {
  FontDialog1->Font.Assign(Memo1->Font());
  if (FontDialog1->Execute()) Memo1->Font().Assign(FontDialog1->Font);
}

void TfrmDebug::AddDebugLine(const std::string& text) { Memo1->Lines()->Add(text); }

void TfrmDebug::SaveDebugLines(const std::string& fileName) {
  if (!Memo1->Lines()->SaveToFile(fileName)) throw EFCreateError("Cannot create file \"" + fileName + "\".");
}

void TfrmDebug::ShowDebug(bool visible) { SetVisible(visible); }

bool LayerFontSupportsCharset(const std::string& face, uint8_t charset) { return FontFamilyHasCharset(face, charset); }
