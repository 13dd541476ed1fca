// The report store's side of its three managers: the table snapshots, the
// text blocks and the pictures that the items refer to.
#include <string>
#include <vector>

#include "reports/Reporter.h"

void TReporter::CreateManagers() {}
void TReporter::ClearManagers() {}
bool TReporter::LoadManagers(TPackedFile&) { return true; }
void TReporter::SaveManagers(TPackedFile&) {}
int32_t TReporter::RecordCount(TReportItemKind) const { return 0; }
void TReporter::DeleteRecord(TReportItemKind, int32_t) {}
int32_t TReporter::CopyRecord(TReportItemKind, int32_t) { return 0; }
std::string TReporter::RecordCaption(TReportItemKind, int32_t) const { return std::string(); }

int32_t TReporter::AddTable(int32_t, const std::vector<uint8_t>&, TGridInfoRec&, const std::string&,
                            const std::string&, const std::string&) {
  return ReportCount();
}
int32_t TReporter::AddText(int32_t, int32_t, TRichEdit&, int32_t) { return ReportCount(); }
void TReporter::AddPicture(int32_t, int32_t, int32_t, const std::string&, const std::string&, int32_t, int32_t,
                           int32_t) {}
std::vector<TReportContentsEntry> TReporter::GetContentsList(int32_t) const { return {}; }
std::vector<std::string> TReporter::GetPictureFiles(int32_t) const { return {}; }
bool TReporter::ItemSourceExists(int32_t, int32_t) const { return true; }
int32_t TReporter::GetItemIcon(int32_t, int32_t) const { return 0; }
void TReporter::RelocateFiles() {}
void TReporter::CopyReportPictures(const std::string&, int32_t) {}
bool TReporter::WriteRTF(int32_t) { return false; }
void TReporter::RenumberEntities(int32_t, const TSwapLong&) {}
void TReporter::RemoveMaterial(int32_t) {}
void TReporter::RemoveSection(int32_t) {}
void TReporter::RemovePart(int32_t) {}
void TReporter::RemoveLoadCase(int32_t) {}
