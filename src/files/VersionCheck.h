// The version check of a model file at open and the conversion of a saved
// pair down to an older version. Opening never writes a file: a file of an
// older version, a ".kvd" file and a 7.0 file that still holds 6.0 blocks
// are converted in memory and handed to the model database as in-memory
// images; the files on disk stay as they are until the user saves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/VersionSteps.h"

class TPackedFile;

// The steps of every version hop, in the order of the drivers. A step not
// built yet is empty: a file that needs it is refused (at open) or left as
// the current version (at save as), with a message. The two middle stages
// between 6.x and 7.0 only convert blocks they find, so while they are empty
// a 6.x file passes them unchanged.
struct TVersionStepTable {
  TVersionStep Upgrade2xTo25 = nullptr;
  TVersionStep Upgrade25To30 = nullptr;
  TVersionStep Upgrade30To35 = nullptr;
  TVersionStep Upgrade35To36 = nullptr;
  TVersionStep Upgrade36To40 = nullptr;
  TVersionStep Upgrade40To50 = nullptr;
  TVersionStep Upgrade5xSettings = nullptr;
  TVersionStep Mark5xSettings = nullptr;
  TVersionStep Upgrade5xTo60 = nullptr;
  TVersionStep Upgrade60Stage1 = nullptr;
  TVersionStep Upgrade60Stage2 = nullptr;
  TVersionStep Upgrade60Stage3 = nullptr;
  TDroppingVersionStep Downgrade70To6004 = nullptr;
  TDroppingVersionStep Downgrade70Stage2 = nullptr;
  TVersionStep Downgrade6004To6003 = nullptr;
  TDroppingVersionStep Downgrade60To50 = nullptr;
  TDroppingVersionStep Downgrade50To40 = nullptr;
  TVersionStep Downgrade40To36 = nullptr;
  TVersionStep Downgrade36To35 = nullptr;
  TVersionStep Downgrade35To30 = nullptr;
};
extern TVersionStepTable VersionSteps;

// Program texts of the drivers.
enum TVersionText : int32_t {
  kTextUpgrade30 = 131,
  kTextUpgrade35 = 132,
  kTextUpgrade36 = 133,
  kTextUpgrade40 = 134,
  kTextUpgrade5x = 135,
  kTextUpgrade60Stage1 = 136,
  kTextUpgrade60Stage3 = 137,
  kTextUpgrade60Stage2 = 138,
  kTextDowngrade60To50 = 139,
  kTextDowngrade6004To6003 = 140,
  kTextDowngrade70Stage2 = 141,
  kTextDowngrade70To6004 = 142,
  kTextDowngrade50To40 = 143,
  kTextDowngrade40To36 = 144,
  kTextDowngrade36To35 = 145,
  kTextDowngrade35To30 = 146,
  kTextNotModelFile = 434,
  kTextNewerModelFile = 435,
  kTextDataDroppedTitle = 472,
  kTextModelFileTitle = 2919,
  kTextPairCannotOpen = 2920,
  kTextHousekeepingFailed = 2921,
  kTextDowngradeFailed = 2922,
  kTextDataDropped = 4796,
  kTextDataDroppedHint = 4797,
  // What was left out, by the names the model information gives its tables.
  kTextDomains = 392,
  kTextSurfaceElements = 491,
  kTextSupports = 497,
  kTextLoadCases = 502,
  kTextLoadGroups = 503,
  kTextMaterials = 505,
  kTextCrossSections = 506,
  kTextSectionLines = 508,
  kTextPerspectives = 509,
  kTextParts = 510,
  kTextInterfaceElements = 1502,
  kTextLoads = 1424,
  kTextDesignCode = 3889,
  kTextHeader = 3890,
  kTextLayers = 5426,
};


bool IsKvdFileName(const std::string& name);

namespace modelfiles {
// The names of what a downgrade left out: the kinds its steps reported
// (TDroppedData bits) and the tables whose texts lost characters the old
// code page lacks (their blocks), each once, in a fixed order. A kind
// without a name of its own adds none.
std::vector<std::string> DroppedDataNames(uint8_t dropped, const std::vector<uint16_t>& textBlocks);

// Accepted or refused (with its message). Converted: the two in-memory
// images and the version the file had; otherwise both empty and 7 / 0.
bool CheckModelFileVersion(std::string& fileName, std::unique_ptr<TPackedFile>& model,
                           std::unique_ptr<TPackedFile>& result, int32_t& oldMajor, int32_t& oldMinor);
// Converts the freshly written pair of the ".kvs" name down, in place, to
// the version of the code (major x 1000 + minor x 100 + release).
void DowngradeModelFile(const std::string& fileName, int32_t targetVersion);
// The first step of a ".kvd" model image: its five blocks take their ".kvs"
// ids.
void RenumberKvdBlocks(TPackedFile& model);

}  // namespace modelfiles

// Makes the model database use the drivers above.
void InstallVersionDriver();
