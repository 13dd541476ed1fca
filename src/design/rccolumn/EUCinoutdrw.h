// The column check driver: checks one column section of a cross-section.
// It writes the calculator's input from the model's cross-section, the bars
// and parameters of the column section and the material tables, runs the
// interaction calculator, reads the interaction surface back (axial-force
// levels, each a contour of points in the bending directions), derives the
// extremes, label points and the N-My and N-Mz curves, tells whether a force
// point lies inside the surface and checks the design-force rows of the
// result table. It also keeps, per result panel of the column window, the
// display settings of the interaction diagrams.
//
// The exchange files live in a folder of the driver's own, made anew (mode
// 0700) in the temporary folder and removed with the driver, so that no two
// windows or program instances share a file.
//
// Units: forces and moments are held in the internal units (kN, kNm); the
// exchange files are in N, mm and N·mm and are converted at the edge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/devices/DevStd.h"

class TKorvDataBase;
class TMyVBEuro;
class TSzelvenyList;
class TVBOKmtList;
struct TColumnCalcOutput;
struct TColumnCheckPart;

// One point of a level's contour: the direction's angle in degrees and the
// two moments (internal moment unit).
struct TNMPointRec {
  double Angle = 0;
  double My = 0;
  double Mz = 0;
};

// One axial-force level of the surface: N (internal force unit) and its
// points, one per direction, in file order.
struct TSzeletRec {
  double N = 0;
  std::vector<TNMPointRec> Points;
};

// The interaction surface: levels from the most compressive (level 0, pure
// compression) to pure tension (the last level).
using TEUfile = std::vector<TSzeletRec>;

// One entry of an N-M curve.
struct TNMPair {
  double N = 0;
  double M = 0;
};
// A closed N-M outline of 2 x level count entries: up the levels on one
// side, down on the other.
using TNMmetszetLista = std::vector<TNMPair>;

// A label point of the diagrams.
struct TNMLabelPoint {
  double N = 0;
  double My = 0;
  double Mz = 0;
};

// The six label points, in this order.
enum TNMLabel : int32_t {
  lpMzMin = 0,       // at the smallest Mz
  lpMzMax = 1,       // at the largest Mz
  lpMyMin = 2,       // at the smallest My
  lpMyMax = 3,       // at the largest My
  lpCompressive = 4, // mean point of the most compressive level
  lpTensile = 5,     // mean point of the most tensile level
  kNMLabelCount = 6
};

// The display settings of one result panel.
struct TColumnPanelEntry {
  std::vector<uint8_t> Shown;  // one flag per level: the level is drawn
  bool LevelLabels = true;
  bool ForceSymbols = true;
  bool Bars = true;
  bool BarLabels = true;
  bool CornerPoints = true;
  bool ForceNLabels = false;
  int32_t ListTop = 0;       // top item of the level list
  int32_t CurrentLevel = 1;  // 1-based
};

// The progress procedure: the fraction done, 0..1.
using TColumnProgress = std::function<void(double)>;

class TEUCinoutdrw {
 public:
  // Makes the private exchange folder; the driver still works without one
  // (WriteInput then fails with a message in Error()).
  explicit TEUCinoutdrw(TColumnProgress progress = {});
  // Removes the exchange folder with its files.
  ~TEUCinoutdrw();
  TEUCinoutdrw(const TEUCinoutdrw&) = delete;
  TEUCinoutdrw& operator=(const TEUCinoutdrw&) = delete;

  // Forgets the surface, the section and the extremes; every panel entry
  // goes back to its defaults with an empty level array.
  void Reset();
  // Reset, then takes the section to check: section index (1-based) of the
  // column section list, whose bars lie on cross-section 1 of the
  // cross-section list (the column window's working lists); the model gives
  // materials, rebar steels, the error list and the design-code object;
  // codeId is the model's design code.
  void Prepare(TKorvDataBase* model, TSzelvenyList* sections, TVBOKmtList* columnSections,
               uint8_t codeId, int32_t sectionIndex);

  // Writes the calculator input into the exchange folder. False when the
  // model's error list stopped it (materials of another code, a concrete that
  // is not concrete, a code without a column check, no bars, no outline) or
  // the file could not be written (Error() says why); no file is left then.
  bool WriteInput();
  // Writes the input when not yet written; when written, runs the
  // calculator and reads its output. Returns whether the input was written;
  // OutputRead() tells whether a surface is in memory, Error() what stopped
  // the calculation or the reading (the file and line of a damaged output).
  bool Run();
  // Reads the calculator's output through the checked reader; true when the
  // last level read has at least one point. A damaged file leaves no surface
  // (Error() names file and line).
  bool ReadOutput();
  // Takes an output already parsed into memory from text (the file's
  // content); the same checks and results as ReadOutput. For tests and tools.
  bool ReadOutputText(const std::string& text, const std::string& fileName = "euc_out.tmp");

  // --- The surface ---
  bool InputWritten() const { return inputWritten_; }
  bool OutputRead() const { return outputRead_; }
  const std::string& Error() const { return error_; }
  int32_t LevelCount() const { return levelCount_; }
  int32_t DirectionCount() const { return directionCount_; }
  const TEUfile& Surface() const { return surface_; }
  double LevelN(int32_t i) const;  // 0-based; 0 outside
  const TNMmetszetLista& CurveNMy() const { return curveNMy_; }
  const TNMmetszetLista& CurveNMz() const { return curveNMz_; }
  double Nmin() const { return nMin_; }
  double Nmax() const { return nMax_; }
  double MyMin() const { return myMin_; }
  double MyMax() const { return myMax_; }
  double MzMin() const { return mzMin_; }
  double MzMax() const { return mzMax_; }
  // Extremes of ey = -Mz / N and ez = My / N.
  double EyMin() const { return eyMin_; }
  double EyMax() const { return eyMax_; }
  double EzMin() const { return ezMin_; }
  double EzMax() const { return ezMax_; }
  const TNMLabelPoint& LabelPoint(int32_t k) const;  // TNMLabel

  // Point d (1-based direction) of level l (1-based); zeros outside.
  void GetLevelPoint(int32_t d, int32_t l, double& My, double& Mz, double& N) const;
  // ey = -Mz / N, ez = My / N of that point (zeros outside; ey, ez zero
  // when N is 0).
  void GetEccentricityPoint(int32_t d, int32_t l, double& ey, double& ez, double& N) const;
  // The eccentricity point of level l at the direction nearest the angle
  // (degrees); zeros before a read or outside.
  void GetEccentricityAtAngle(int32_t l, double& ey, double& ez, double& N, double angle) const;
  // Whether N lies in the band of level i (0-based) between its neighbours,
  // compared as singles.
  bool IsInLevelBand(int32_t i, float N) const;
  // Whether the force point (internal units) lies inside the surface or on
  // its contour.
  bool IsInside(double N, double My, double Mz) const;
  // Fills the three check results of a design-force row from the code's
  // force points of each variant; true.
  bool CheckForceRow(TColumnCheckPart& part) const;

  // --- The section being checked ---
  TKorvDataBase* Model() const { return model_; }
  TSzelvenyList* Sections() const { return sections_; }
  TVBOKmtList* ColumnSections() const { return columnSections_; }
  int32_t SectionIndex() const { return sectionIndex_; }
  uint8_t CodeId() const { return codeId_; }

  // --- The drawing's state (scales last used, viewports) ---
  double ScaleV() const { return scaleV_; }
  double ScaleH() const { return scaleH_; }
  void SetScales(double vertical, double horizontal) {
    scaleV_ = vertical;
    scaleH_ = horizontal;
  }
  std::vector<TViewportRec>& Viewports() { return viewports_; }
  const std::vector<TViewportRec>& Viewports() const { return viewports_; }
  int32_t ViewportCount() const { return viewportCount_; }

  // --- Panel entries (0-based index) ---
  int32_t PanelCount() const { return int32_t(panels_.size()); }
  // Appends an entry with the defaults and a level array of the current
  // level count; its index.
  int32_t AddPanel();
  // Copies levels shown, switches and integers when both exist.
  void CopyPanel(int32_t from, int32_t to);
  // The entry (defaults for a missing panel, whose level array is empty).
  const TColumnPanelEntry& Panel(int32_t p) const;
  // The level flags shown of a panel; empty for a missing panel.
  const std::vector<uint8_t>& GetShownLevels(int32_t p) const { return Panel(p).Shown; }
  bool GetLevelShown(int32_t p, int32_t level) const;  // level 0-based
  void SetLevelShown(int32_t p, int32_t level, bool on);
  bool GetShowLevelLabels(int32_t p) const { return Panel(p).LevelLabels; }
  bool GetShowForceSymbols(int32_t p) const { return Panel(p).ForceSymbols; }
  bool GetShowBars(int32_t p) const { return Panel(p).Bars; }
  bool GetShowBarLabels(int32_t p) const { return Panel(p).BarLabels; }
  bool GetShowCornerPoints(int32_t p) const { return Panel(p).CornerPoints; }
  bool GetShowForceNLabels(int32_t p) const { return Panel(p).ForceNLabels; }
  int32_t GetListTop(int32_t p) const { return Panel(p).ListTop; }
  int32_t GetCurrentLevel(int32_t p) const { return Panel(p).CurrentLevel; }
  void SetShowLevelLabels(int32_t p, bool on);
  void SetShowForceSymbols(int32_t p, bool on);
  void SetShowBars(int32_t p, bool on);
  void SetShowBarLabels(int32_t p, bool on);
  void SetShowCornerPoints(int32_t p, bool on);
  void SetShowForceNLabels(int32_t p, bool on);
  void SetListTop(int32_t p, int32_t value);
  void SetCurrentLevel(int32_t p, int32_t value);

  // --- Exchange files ---
  const std::string& Folder() const { return folder_; }
  const std::string& InputPath() const { return inputPath_; }
  const std::string& OutputPath() const { return outputPath_; }
  const std::string& DumpPath() const { return dumpPath_; }

 private:
  TColumnPanelEntry* PanelAt(int32_t p);
  bool TakeOutput(const TColumnCalcOutput& out);
  // The contour of one N: its band (-1: none) and its points, closed.
  struct TContour {
    double N = 0;
    int32_t Band = -1;
    std::vector<double> My, Mz;
  };
  bool ContourAt(double N, TContour& c) const;
  bool InsideContour(const TContour& c, double My, double Mz) const;
  // The first level band i (levels i, i + 1) holding N; -1 when none.
  int32_t BandOf(double N) const;
  void ClearSurface();
  void RemoveFiles();

  TColumnProgress progress_;
  std::unique_ptr<TMyVBEuro> calculator_;
  bool inputWritten_ = false;
  bool outputRead_ = false;
  std::string error_;

  TKorvDataBase* model_ = nullptr;
  TSzelvenyList* sections_ = nullptr;
  TVBOKmtList* columnSections_ = nullptr;
  int32_t sectionIndex_ = -1;
  uint8_t codeId_ = 0;

  TEUfile surface_;
  int32_t levelCount_ = 0;
  int32_t directionCount_ = 0;
  bool levelSorted_ = true;  // the levels' N rise (the band search halves)
  // For containment: the levels' N side by side, and per band (levels i and
  // i + 1) the box of both contours, which holds every contour between them.
  struct TBandBox {
    double MyMin, MyMax, MzMin, MzMax;
  };
  std::vector<double> levelN_;
  std::vector<TBandBox> bandBoxes_;
  TNMmetszetLista curveNMy_;
  TNMmetszetLista curveNMz_;
  double nMin_ = 0, nMax_ = 0, myMin_ = 0, myMax_ = 0, mzMin_ = 0, mzMax_ = 0;
  double eyMin_ = 0, eyMax_ = 0, ezMin_ = 0, ezMax_ = 0;
  TNMLabelPoint labels_[kNMLabelCount];

  double scaleV_ = 0, scaleH_ = 0;
  std::vector<TColumnPanelEntry> panels_;
  std::vector<TViewportRec> viewports_;
  int32_t viewportCount_ = 2;

  std::string folder_;
  std::string inputPath_;
  std::string outputPath_;
  std::string dumpPath_;
};
