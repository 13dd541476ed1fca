// What a function diagram window decides without its controls: the viewport
// layouts, the position typed or dragged, whether the pointer is on a
// marker, which case kinds the case list offers, the common value range of
// several plots, and which curves the envelope buttons show. The window's
// form only wires these to its controls.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "diagrams/Functions.h"

class TFunctionDrawing;
class TMertekObj;
class TPaintDevice;

// The case kinds: 0 one case, 1..3 envelopes, 4..6 governing; 3 and 6 both extremes.
using TCaseKindSet = std::set<uint8_t>;
inline const TCaseKindSet kAllCaseKinds = {0, 1, 2, 3, 4, 5, 6};
inline bool IsEnvelopeKind(uint8_t k) { return k >= 1 && k <= 3; }
inline bool IsGoverningKind(uint8_t k) { return k >= 4 && k <= 6; }
inline bool IsPairKind(uint8_t k) { return k == 3 || k == 6; }

// One item of a diagram window's case combo as the main window's page lists
// it: leading underscores of the caption give its depth, object 0 a header;
// the case it stands for (CaseId: the result number of a single case, else
// the envelope's or governing entry).
struct TDiagramCaseItem {
  std::string Caption;
  int32_t Object = 0;
  uint8_t AnalysisKind = 1;
  uint8_t CaseKind = 0;
  int32_t CaseId = 0;
};

// The position typed in the edit, in the internal unit; text that is not a
// number gives 0, a value above max gives max.
double DiagramPositionFromText(const std::string& text, const TMertekObj* unit, double max);
// The position shown in the edit, in the unit's display unit without its name.
std::string DiagramPositionText(double position, const TMertekObj* unit);

// The pointer within 2 pixels of a marker line, between its ends.
bool DiagramPointerNearMarker(int32_t x, int32_t y, int32_t markerX, int32_t top, int32_t bottom);

// The kind the window looks for when the main window's case is of a kind it
// does not offer: an envelope stands for 3, a governing kind for 6.
uint8_t DiagramSubstituteKind(uint8_t kind, const TCaseKindSet& allowed);
// Of the case list's kinds (item order), the items the combo keeps, and
// which of them is chosen: the item of the main window's case when it stays,
// else the last one of the substitute kind; -1 when none.
struct TDiagramCaseChoice {
  std::vector<int32_t> Kept;  // item indexes into the given list
  int32_t Chosen = -1;        // index into Kept
};
TDiagramCaseChoice DiagramChooseCases(const std::vector<uint8_t>& kinds, int32_t selected,
                                      const TCaseKindSet& allowed);

// Removes every viewport of the device after its own first two.
void DiagramRemoveExtraViewports(TPaintDevice& device);
// The viewports of a bar result window: displacements and forces (groups 1
// and 9) six plots, track, value table, section table, cross-section;
// stresses (37) four plots, value table, track, cross-section, section table.
std::vector<int32_t> DefineBarResultViewports(TPaintDevice& device, int32_t group);
// The viewports of a steel utilisation window for a design code (0, 1, 2,
// 4; none for another): a plot per check, the summary, the track, then the
// value table, cross-section and member list at the places below.
std::vector<int32_t> DefineUtilisationViewports(TPaintDevice& device, int32_t codeId);
struct TUtilisationPlaces {
  int32_t ValueTable = -1, CrossSection = -1, MemberList = -1;  // indexes into the viewports
};
TUtilisationPlaces UtilisationPlaces(int32_t codeId);

// The size in pixels of a diagram's metafile: the draw box's proportions
// fitted into a page area of 190 x 277 mm at the screen's resolution.
struct TDiagramPictureSize {
  int32_t Width = 0, Height = 0;
};
TDiagramPictureSize DiagramMetafileSize(int32_t width, int32_t height, double dpiX, double dpiY);

// Gives the listed plots one value range; with a tolerance factor and both
// ends the flat runs of all of them are judged by one tolerance. sets[i] is
// the set plot i shows (the window owns the sets, the plots only read them).
void DiagramFitValueRanges(const std::vector<TFunctionDrawing*>& plots, const std::vector<TFunctions*>& sets,
                           const std::vector<int32_t>& indexes, bool byMin, bool byMax, float tolFactor);

// Shows every curve, or hides those in the single-case colour.
void DiagramApplyEnvelopeButtons(const std::vector<std::unique_ptr<TFunctions>>& sets, bool caseCurvesShown,
                                 int32_t envelopeColor);
