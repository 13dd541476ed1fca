// A drawing object: one picture bound to one paint device. It runs one whole
// pass on the device (prepare, make a per-pass context, draw, close) and
// closes the device also when drawing fails; for one pass it can be pointed
// at another device (display lists, metafiles, DXF, printer pages).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPaintDevice;
class TControl;

// Parts of a picture (bits of the parts mask).
constexpr uint32_t kPartBackground = 0x1;
constexpr uint32_t kPartGrid = 0x4;
constexpr uint32_t kPartFaces = 0x10;
constexpr uint32_t kPartGeometry = 0x20;
constexpr uint32_t kPartSolidFaces = 0x80;
constexpr uint32_t kPartLayers = 0x100;
constexpr uint32_t kPartBedding = 0x200;
constexpr uint32_t kPartDetails = 0x400;
constexpr uint32_t kPartLoads = 0x800;
constexpr uint32_t kPartSymbols = 0x1000;
constexpr uint32_t kPartFaceHatch = 0x2000;
constexpr uint32_t kPartSeparate = 0x8000;
constexpr uint32_t kPartLabels = 0x20000;
constexpr uint32_t kAllParts = 0x3FFFF;

// The per-pass object of a drawing; freed at the end of the pass.
class TDrawContext {
 public:
  virtual ~TDrawContext() = default;
};

class TDrawingObj {
 public:
  // Light construction; nothing virtual runs here.
  TDrawingObj(TPaintDevice* device, TControl* owner, uint8_t setupMode);
  virtual ~TDrawingObj();
  TDrawingObj(const TDrawingObj&) = delete;
  TDrawingObj& operator=(const TDrawingObj&) = delete;

  TPaintDevice* Device = nullptr;
  TControl* Owner = nullptr;
  uint32_t Parts = kAllParts;
  uint8_t Busy = 0;
  uint8_t SetupMode = 0;
  uint8_t Aborted = 0;
  std::unique_ptr<TDrawContext> Context;
  std::vector<uint32_t> PartsStack;

  virtual std::unique_ptr<TDrawContext> CreateContext() { return nullptr; }
  virtual void Setup(uint8_t clear);
  virtual void Draw() {}
  virtual void Finish();
  virtual void Paint(uint32_t parts);

  void Execute();
  void PushParts() { PartsStack.push_back(Parts); }
  void PopParts();
  void Refresh(uint32_t parts);
  void DrawOn(TPaintDevice* device, TControl* owner, uint32_t parts);
};

// The base of the program's drawings: a pass starts from the program's
// colour scheme, drawing font and line widths.
class TKorvDrawObj : public TDrawingObj {
 public:
  using TDrawingObj::TDrawingObj;
  void Setup(uint8_t clear) override;
  virtual void PrepareDraw() {}
};
