// The report the print benchmarks preview and print: some 1,000 pages of
// tables, pictures and text blocks in the report store of a model of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"

#include "NumberBenchGrid.h"

// Fills the report store of its own model in the constructor, so a bench only needs the finished
// object and its report number. The picture source and the table factory are hooked up and the
// picture file written before any item refers to them. Each table is followed by its share of
// pictures and texts: 200 / 20 = 10 and 100 / 20 = 5, so 20 rounds append 320 items.
constexpr int32_t kPrintBenchTables = 20;
constexpr int32_t kPrintBenchTableRows = 2000;
constexpr int32_t kPrintBenchTableColumns = 8;
constexpr int32_t kPrintBenchPictures = 200;
constexpr int32_t kPrintBenchTexts = 100;

// A report of some 1,000 pages: 20 tables of 2,000 rows, 200 pictures of a
// picture file of 600 x 400 pixels, 80 mm wide, with captions, and 100 text
// blocks of about 4 kB, in turn.
struct TPrintBenchReport {
  TKorvDataBase db;
  std::string folder;
  int32_t report = 0;
  TPrintBenchReport() {
    EnsureApplication();
    folder = sys::CreatePrivateTempFolder("print_bench");
    InstallReportStore();
    db.Create();
    TReporter& store = *ModelReporter(db);
    // The lambda holds this object's address, so the object must stay where it was built.
    store.ImageManager().ImagesFolderSource = [this] { return folder; };
    store.GridManager().TableFactory = [](int32_t, TKorvDataBase*) {
      auto grid = std::make_unique<TNumberBenchGrid>(nullptr, kPrintBenchTableRows, kPrintBenchTableColumns);
      grid->SetTableCaption("Nodal values");
      return grid;
    };
    {
      TBitmap picture(600, 400);
      picture.Canvas().Brush.Color = clSilver;
      picture.Canvas().FillRect({0, 0, 600, 400});
      picture.Canvas().Ellipse(50, 50, 550, 350);
      // The name is joined on directly, so folder has to end in a slash.
      picture.SaveToFile(folder + "picture.bmp");
    }
    report = store.AddReport("Large");
    std::string words;
    while (words.size() < 4000) words += "The beam of span 6.00 m carries a uniform load of 12.5 kN/m. ";
    // The loop stops at 66 sentences of 61 characters, 4,026 in all; the RTF carries them twice,
    // as two paragraphs.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + words + "\\par " + words + "}";
    int32_t pictures = 0, texts = 0;
    for (int32_t t = 0; t < kPrintBenchTables; ++t) {
      TSnapshotRec rec{};
      rec.TableId = 1;
      TGridInfoRec info;
      // One flag per column, from the same constant that sizes the factory's grid.
      info.ColumnVisibility.assign(kPrintBenchTableColumns, 1);
      const int32_t s = store.GridManager().AddSnapshot(rec, info, "Table " + std::to_string(t + 1), "", "");
      TReportItemRec item{};
      item.Kind = rikTable;
      item.Key = s;
      store.AppendItem(report, item);
      // The counter runs on across tables, so captions go from 1 to 200.
      for (int32_t k = 0; k < kPrintBenchPictures / kPrintBenchTables; ++k, ++pictures)
        store.AddPicture(report, store.ItemCount(report), 0, "picture.bmp", "Picture " + std::to_string(pictures + 1), 800, 0, 2);
      for (int32_t k = 0; k < kPrintBenchTexts / kPrintBenchTables; ++k, ++texts) {
        TReportItemRec text{};
        text.Kind = rikText;
        text.Key = store.RTFManager().AddRtf(rtf, words, 0);
        store.AppendItem(report, text);
      }
    }
  }
  // Members are destroyed after this body, so the model still exists while its folder goes.
  ~TPrintBenchReport() { sys::RemoveFolderTree(folder); }
};
