#include "ui/main/OpenKorvFacts.h"

#include "foundation/settings/ShellHooks.h"
#include "ui/main/DateTimeText.h"
#include "ui/main/ModelInfo.h"

namespace {

enum : int32_t {
  kTextVersion = 843,
  kTextNoResults = 840,
  kTextResults = 839,
  kTextModelFileSize = 841,
  kTextResultFileSize = 842,
  kTextCreated = 844,
  kTextSaved = 845,
  kTextDateFormat = 832,
  kTextTimeFormat = 833,
  kTextNodes = 485,
  kTextLineElements = 486,
  kTextLines = 487,
  kTextTrusses = 488,
  kTextBeams = 489,
  kTextRibs = 490,
  kTextSurfaces = 491,
  kTextMembranes = 492,
  kTextPlates = 495,
  kTextShells = 496,
  kTextDomains = 392,
  kTextSupports = 497,
  kTextRigidBodies = 498,
  kTextMasses = 507,
  kTextLoadCases = 502,
  kTextLoadGroups = 503,
  kTextCombinations = 504,
};

std::string Dated(double time) {
  return datetext::FormatDateTime(ProgramText(kTextDateFormat), time) + "-" +
         datetext::FormatDateTime(ProgramText(kTextTimeFormat), time);
}

}  // namespace

std::vector<std::string> OpenDialogFactRows(const TModelInfoFacts& f) {
  std::vector<std::string> rows;
  auto count = [&rows](const std::string& prefix, int32_t label, int64_t n) {
    if (n > 0) rows.push_back(prefix + ProgramText(label) + ":@" + std::to_string(n));
  };
  auto always = [&rows](int32_t label, int64_t n) {
    rows.push_back("x" + ProgramText(label) + ":@" + (n > 0 ? std::to_string(n) : std::string("---")));
  };
  rows.push_back(ProgramText(kTextVersion) + ":" + std::to_string(f.FileMajor) + "." + std::to_string(f.FileMinor));
  rows.push_back("x" + ProgramText(f.HasResults ? kTextResults : kTextNoResults));
  rows.push_back(ProgramText(kTextModelFileSize) + ":@" + FormatByteSize(f.ModelFileSize));
  rows.push_back("#" + ProgramText(kTextCreated) + ":@" + Dated(f.CreatedTime));
  rows.push_back("#" + ProgramText(kTextSaved) + ":@" + Dated(f.ChangedTime));
  if (f.HasResults) rows.push_back(ProgramText(kTextResultFileSize) + ":@" + FormatByteSize(f.ResultFileSize));
  always(kTextNodes, f.Nodes);
  count("", kTextLineElements, int64_t(f.LineKinds[2]) + f.LineKinds[5]);
  count("#", kTextLines, f.Lines);
  count("    ", kTextTrusses, f.LineKinds[0]);
  count("    ", kTextBeams, f.LineKinds[1]);
  count("    ", kTextRibs, f.LineKinds[2]);
  count("#", kTextSurfaces, f.SurfaceElements);
  count("    ", kTextMembranes, f.Membranes);
  count("    ", kTextPlates, f.Plates);
  count("    ", kTextShells, f.Shells);
  count("", kTextDomains, f.Domains);
  count("", kTextSupports, f.Supports);
  count("", kTextRigidBodies, f.RigidBodies);
  count("", kTextMasses, f.Masses);
  always(kTextLoadCases, f.LoadCases);
  count("", kTextLoadGroups, f.LoadGroups);
  count("", kTextCombinations, f.Combinations);
  return rows;
}
