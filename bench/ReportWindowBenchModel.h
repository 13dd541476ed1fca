// The model the report window benchmarks open: 10^5 plate elements on a
// grid of 317 x 317 nodes, a report store of 100 reports of 100 items each
// (table snapshots, text blocks, pictures and page breaks in turn) and an
// images folder of 5,000 small pictures of the four kinds the gallery lists,
// beside a 4000 x 3000 JPEG photograph.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

#include "NumberBenchGrid.h"

constexpr int32_t kRwBenchGridNodes = 317;  // 316 x 316 = 99,856 plates
constexpr int32_t kRwBenchReports = 100;
constexpr int32_t kRwBenchItems = 100;
constexpr int32_t kRwBenchPictureFiles = 5000;
constexpr int32_t kRwBenchPhotoWidth = 4000, kRwBenchPhotoHeight = 3000;
inline const char* const kRwBenchPhoto = "Photo 4000x3000.jpg";
// The position of the first picture item in each report.
constexpr int32_t kRwBenchPhotoItem = 3;

// The bytes of a small picture of each kind, written once and copied.
inline std::vector<uint8_t> RwBenchFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void RwBenchWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct TReportWindowBenchModel {
  TProgramTextsOpen texts;
  std::string folder, savedModelDir;
  TForm* owner = nullptr;
  TModellViewDesktop* desktop = nullptr;

  TReportWindowBenchModel() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    CreateQuantityObjects();
    CreateTaskManager();
    InstallReportStore();
    folder = sys::CreatePrivateTempFolder("report_window_bench");
    owner = new TForm(nullptr);
    desktop = new TModellViewDesktop(owner, owner);
    desktop->Create();
    TKorvDataBase& db = *desktop->Database;
    // A model not yet saved lives in the model folder under its name.
    savedModelDir = ModelDir;
    ModelDir = folder;
    db.ModelName = "Bench";
    fixture::BuildGrid(db, kRwBenchGridNodes, kRwBenchGridNodes, false);
    WritePictures(db.GetImagesFolder());
    FillStore(*ModelReporter(db));
  }
  ~TReportWindowBenchModel() {
    delete owner;
    FreeTaskManager();
    FreeQuantityObjects();
    sys::RemoveFolderTree(folder);
    ModelDir = savedModelDir;
  }
  TKorvDataBase& Db() const { return *desktop->Database; }
  TReporter& Store() const { return *ModelReporter(*desktop->Database); }

  // The name of gallery file i (0-based): the four kinds in turn, in both
  // letter cases.
  static std::string PictureName(int32_t i) {
    static const char* const kinds[] = {".jpg", ".BMP", ".wmf", ".EMF"};
    return "View " + std::to_string(10000 + i) + kinds[i % 4];
  }

 private:
  void WritePictures(const std::string& images) {
    std::filesystem::create_directories(images);
    TBitmap small(64, 48);
    small.Canvas().Brush.Color = clSilver;
    small.Canvas().FillRect({0, 0, 64, 48});
    small.Canvas().Ellipse(4, 4, 60, 44);
    small.SaveToFile(images + "small.bmp");
    TJPEGImage jpeg;
    jpeg.Assign(small);
    jpeg.SaveToFile(images + "small.jpg");
    for (const bool enhanced : {false, true}) {
      TMetafile meta;
      meta.SetWidth(640);
      meta.SetHeight(480);
      meta.Enhanced = enhanced;
      {
        TMetafileCanvas c(meta, nullptr);
        c.Ellipse(40, 40, 600, 440);
      }
      meta.SaveToFile(images + (enhanced ? "small.emf" : "small.wmf"));
    }
    const std::vector<uint8_t> bytes[] = {RwBenchFileBytes(images + "small.jpg"), RwBenchFileBytes(images + "small.bmp"),
                                          RwBenchFileBytes(images + "small.wmf"), RwBenchFileBytes(images + "small.emf")};
    for (const char* f : {"small.bmp", "small.jpg", "small.wmf", "small.emf"}) std::filesystem::remove(images + f);
    for (int32_t i = 0; i < kRwBenchPictureFiles - 1; ++i) RwBenchWriteBytes(images + PictureName(i), bytes[i % 4]);
    // The photograph: a gradient with circles, so that it compresses as a
    // photograph does rather than as a flat colour.
    TBitmap photo(kRwBenchPhotoWidth, kRwBenchPhotoHeight);
    TCanvas& c = photo.Canvas();
    for (int32_t y = 0; y < kRwBenchPhotoHeight; y += 8) {
      c.Brush.Color = TColor(RGB(uint8_t(y * 255 / kRwBenchPhotoHeight), 128, uint8_t(255 - y * 255 / kRwBenchPhotoHeight)));
      c.FillRect({0, y, kRwBenchPhotoWidth, y + 8});
    }
    for (int32_t k = 0; k < 40; ++k) c.Ellipse(k * 90, k * 60, k * 90 + 600, k * 60 + 500);
    TJPEGImage big;
    big.CompressionQuality = 85;
    big.Assign(photo);
    big.SaveToFile(images + kRwBenchPhoto);
  }

  // Report r holds, in turn, a table snapshot, a text block, a picture of
  // the gallery and a page break.
  void FillStore(TReporter& store) {
    store.GridManager().TableFactory = [](int32_t, TKorvDataBase*) {
      auto grid = std::make_unique<TNumberBenchGrid>(nullptr, 200, 8);
      grid->SetTableCaption("Nodal values");
      return grid;
    };
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 The beam of span 6.00 m carries 12.5 kN/m.\\par}";
    int32_t picture = 0;
    for (int32_t r = 1; r <= kRwBenchReports; ++r) {
      const int32_t report = r == 1 && store.ReportCount() == 1 ? 1 : store.AddReport("Report " + std::to_string(r));
      if (report == 1) store.RenameReport(1, "Report 1");
      for (int32_t i = 0; i < kRwBenchItems; ++i) {
        TReportItemRec item{};
        switch (i % 4) {
          case 0: {
            TSnapshotRec rec{};
            rec.TableId = 1;
            TGridInfoRec info;
            info.ColumnVisibility.assign(8, 1);
            item.Kind = rikTable;
            item.Key = store.GridManager().AddSnapshot(rec, info, "Table " + std::to_string(i + 1), "", "");
            store.AppendItem(report, item);
            break;
          }
          case 1:
            item.Kind = rikText;
            item.Key = store.RTFManager().AddRtf(rtf, "The beam of span 6.00 m carries 12.5 kN/m.", i % 5);
            store.AppendItem(report, item);
            break;
          case 2:
            store.AddPicture(report, store.ItemCount(report), 0, PictureName(picture++ % (kRwBenchPictureFiles - 1)), "",
                             800, 0, 2);
            break;
          default:
            store.AddPageBreak(report, store.ItemCount(report));
        }
      }
    }
    // The last report's first picture shows the photograph.
    store.ImageManager().SetFileName(store.GetItemKey(kRwBenchReports, kRwBenchPhotoItem), kRwBenchPhoto);
    store.SetCurrentReport(1);
    store.SetModified(false);
  }
};
