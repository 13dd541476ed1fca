/*
 * Paint stores the parts mask and Execute runs the pass: Setup opens the device, CreateContext
 * follows, then Draw, and a guard object cleans up. Refresh skips the pass when the device has
 * kept its image, and DrawOn runs it on a borrowed device. TKorvDrawObj loads colours, font and
 * line widths before the common setup.
 */
#include "graphics/drawing/DrwObj.h"

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "graphics/devices/DevStd.h"

TDrawingObj::TDrawingObj(TPaintDevice* device, TControl* owner, uint8_t setupMode)
    : Device(device), Owner(owner), SetupMode(setupMode) {}

TDrawingObj::~TDrawingObj() = default;

void TDrawingObj::Setup(uint8_t clear) {
  Aborted = 0;
  Device->BeginPaint();
  Device->SetTextAlign(0, 0);
  Device->Pen.Width = 1;
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Color = clBlack;
  Device->Pen.Mode = TPenMode::pmCopy;
  Device->Pen.Changed();
  Device->Brush.Style = TBrushStyle::bsSolid;
  Device->Brush.Changed();
  Device->SelectViewport(1);
  if (clear != 0) Device->Clear();
}

void TDrawingObj::Finish() { Device->EndPaint(); }

void TDrawingObj::Paint(uint32_t parts) {
  Parts = parts;
  Execute();
}

void TDrawingObj::Execute() {
  Busy = 1;
  // The device is closed, the flag cleared and the context freed on every way out.
  struct TPassEnd {
    // setupDone stays false when Setup throws, so Finish is called only after a completed Setup;
    // Busy and Context are reset either way.
    TDrawingObj* self;
    bool setupDone = false;
    ~TPassEnd() {
      if (setupDone) self->Finish();
      self->Busy = 0;
      self->Context.reset();
    }
  } end{this};
  Setup(SetupMode);
  end.setupDone = true;
  Context = CreateContext();
  Draw();
}

void TDrawingObj::PopParts() {
  if (PartsStack.empty()) return;
  Parts = PartsStack.back();
  PartsStack.pop_back();
}

void TDrawingObj::Refresh(uint32_t parts) {
  if (Device->ImageKept)
    Device->Present();
  else
    Paint(parts);
}

// Device and Owner come back even if Paint throws, but Parts keeps the mask of this pass.
void TDrawingObj::DrawOn(TPaintDevice* device, TControl* owner, uint32_t parts) {
  struct TRestore {
    TDrawingObj* self;
    TPaintDevice* device;
    TControl* owner;
    ~TRestore() {
      self->Device = device;
      self->Owner = owner;
    }
  } restore{this, Device, Owner};
  Device = device;
  Owner = owner;
  Paint(parts);
}

void TKorvDrawObj::Setup(uint8_t clear) {
  TPaintDevice& d = *Device;
  ApplyColorScheme(d.MediumKind, d.DrawMode);
  // Must be set before the base Setup, which may clear the device.
  d.ClearColor = DrawColors.colors[1];
  const bool screen = d.MediumKind == 0;
  const TFontSetting& f = ProgramFonts[screen ? feScreen : fePrinterDrawings];
  // Before the settings are read there is no drawing font: the device's stays.
  if (!f.name.empty()) {
    d.Font.Charset = f.charset;
    d.Font.Name = f.name;
    // A pitch above 2 falls back to 0.
    d.Font.Pitch = TFontPitch(f.pitch <= 2 ? f.pitch : 0);
    d.Font.Style = f.style;
    d.Font.PixelsPerInch = d.DpiY;
    if (screen)
      d.Font.SetHeight(f.height);
    else
      d.Font.SetSize(f.size);
  }
  // Widths 1 to 3 come from ProgramReals[12] to [14].
  for (int32_t w = 1; w <= 3; ++w) d.SetLineWidthEntry(w, ProgramReals[11 + w]);
  d.SetLineWidthEntry(5, 0.075);
  // Runs before the base Setup, so BeginPaint has not been called yet.
  PrepareDraw();
  TDrawingObj::Setup(clear);
  d.SelectViewport(2);
}
