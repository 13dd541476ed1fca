// The report window over a model of 10^5 plate elements whose store holds
// 100 reports of 100 items each (10^4 items) and whose images folder holds
// 5,000 pictures. Goals: opening the window (undo step, cover text, tree,
// gallery) within 1 s; filling the tree within 0.2 s; moving or deleting an
// item with its key shifts within 10 ms; listing and sorting the gallery
// within 0.3 s; the picture page of a 4000 x 3000 JPEG within 50 ms;
// Cancel's rollback within 1 s. The anchor, in the same run: the model's own
// undo step begun and rolled back on the same model, with the same change;
// the window's begin and rollback may take at most 20 % more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Jpeg.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/ImageManager.h"
#include "reports/ReportGallery.h"
#include "reports/ReportPicturePage.h"
#include "reports/ReportSession.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"

#include "ReportWindowBenchModel.h"

namespace {

TReportWindowBenchModel& RwBenchModel() {
  static TReportWindowBenchModel model;
  return model;
}

// The change the engineer makes before Cancel: the first item of report 50
// moved to the end of report 51 (its key stays).
void RwBenchChange(TReporter& store) {
  store.MoveItem(50, 1, store.ItemCount(51), 51);
  store.Changed();
}

// The anchor: the model's own undo step of the reports' group begun (as the
// window begins it), the same change, and the step rolled back and dropped.
void BM_ModelUndoStepAndRollback(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    m.desktop->BeginUndoStep("Reports", kReportUndoMask);
    RwBenchChange(m.Store());
    m.desktop->RollBackUndoStep();
    m.desktop->DiscardUndoStep();
  }
  if (m.Store().ItemCount(51) != kRwBenchItems) state.SkipWithError("the rollback did not restore the reports");
  state.counters["items"] = double(kRwBenchReports * kRwBenchItems);
}
BENCHMARK(BM_ModelUndoStepAndRollback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor's two halves alone: the step begun (the model's snapshot
// written), and the rollback (the snapshot read back).
void BM_ModelUndoStepBegin(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    m.desktop->BeginUndoStep("Reports", kReportUndoMask);
    state.PauseTiming();
    m.desktop->DiscardUndoStep();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ModelUndoStepBegin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelUndoRollback(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    state.PauseTiming();
    m.desktop->BeginUndoStep("Reports", kReportUndoMask);
    RwBenchChange(m.Store());
    state.ResumeTiming();
    m.desktop->RollBackUndoStep();
    m.desktop->DiscardUndoStep();
  }
  if (m.Store().ItemCount(51) != kRwBenchItems) state.SkipWithError("the rollback did not restore the reports");
}
BENCHMARK(BM_ModelUndoRollback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The store's side of a move: an item of report 50 taken to the end of
// report 51 and back (two moves per step, keys kept).
void BM_ReportStoreMoveItem(benchmark::State& state) {
  TReporter& store = RwBenchModel().Store();
  for (auto _ : state) {
    store.MoveItem(50, 2, store.ItemCount(51), 51);
    store.MoveItem(51, store.ItemCount(51), 2, 50);
  }
  state.counters["moves_per_step"] = 2;
}
BENCHMARK(BM_ReportStoreMoveItem)->Unit(benchmark::kMillisecond)->UseRealTime();

// The store's side of a deletion: the text block of the lowest key goes
// with its item, and the keys of every later text item of the 10^4 move
// down. Between the steps (untimed) a new text item at the end of the same
// report keeps the store's size.
void BM_ReportStoreDeleteItem(benchmark::State& state) {
  TReporter& store = RwBenchModel().Store();
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A note.\\par}";
  for (auto _ : state) {
    state.PauseTiming();
    int32_t report = 0, position = 0, lowest = 0;
    for (int32_t r = 1; r <= store.ReportCount(); ++r)
      for (int32_t i = 1; i <= store.ItemCount(r); ++i)
        if (store.GetItemKind(r, i) == rikText && (lowest == 0 || store.GetItemKey(r, i) < lowest)) {
          lowest = store.GetItemKey(r, i);
          report = r;
          position = i;
        }
    state.ResumeTiming();
    store.DeleteItem(report, position);
    state.PauseTiming();
    TReportItemRec item{};
    item.Kind = rikText;
    item.Key = store.RTFManager().AddRtf(rtf, "A note.", 0);
    store.InsertItem(report, position - 1, item);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportStoreDeleteItem)->Unit(benchmark::kMillisecond)->UseRealTime();

// The gallery listed from the images folder (5,000 pictures) and sorted by
// each column in turn, with the used column.
void BM_ReportGalleryListAndSort(benchmark::State& state) {
  TReporter& store = RwBenchModel().Store();
  TReportGallery gallery(store.ImageManager());
  int32_t column = 0;
  for (auto _ : state) {
    gallery.Sort.ChooseColumn(column);
    gallery.Fill();
    gallery.ApplySort();
    gallery.UpdateUsage();
    column = (column + 1) % 3;
  }
  if (gallery.Count() != kRwBenchPictureFiles) state.SkipWithError("the gallery did not list every picture");
  state.counters["pictures"] = gallery.Count();
}
BENCHMARK(BM_ReportGalleryListAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing's two halves alone: the folder read into entries (names,
// types, dates and the used column), and the used column refreshed.
void BM_ReportGalleryFill(benchmark::State& state) {
  TReportGallery gallery(RwBenchModel().Store().ImageManager());
  for (auto _ : state) gallery.Fill();
  state.counters["pictures"] = gallery.Count();
}
BENCHMARK(BM_ReportGalleryFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportGalleryUsage(benchmark::State& state) {
  TReportGallery gallery(RwBenchModel().Store().ImageManager());
  gallery.Fill();
  for (auto _ : state) gallery.UpdateUsage();
  state.counters["records"] = RwBenchModel().Store().ImageManager().PictureCount();
}
BENCHMARK(BM_ReportGalleryUsage)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sort alone of the listed gallery, by each column in turn.
void BM_ReportGallerySort(benchmark::State& state) {
  TReporter& store = RwBenchModel().Store();
  TReportGallery gallery(store.ImageManager());
  gallery.Fill();
  int32_t column = 0;
  for (auto _ : state) {
    gallery.Sort.HeaderClick(column);
    gallery.ApplySort();
    column = (column + 1) % 3;
  }
}
BENCHMARK(BM_ReportGallerySort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture page showing the 4000 x 3000 photograph of the gallery: the
// file chosen, loaded, its label made and its preview painted into the
// page's 320 x 240 picture box. A small picture between the steps makes
// each step load the photograph again.
void BM_ReportPicturePagePhoto(benchmark::State& state) {
  TReporter& store = RwBenchModel().Store();
  TPicturePage page(store.ImageManager());
  TBitmap box(320, 240);
  // The window tells the page its box before loading.
  page.PreviewWidth = 320;
  page.PreviewHeight = 240;
  std::string label;
  for (auto _ : state) {
    state.PauseTiming();
    page.ShowGalleryFile(TReportWindowBenchModel::PictureName(1));
    page.LoadPicture();
    state.ResumeTiming();
    page.ShowGalleryFile(kRwBenchPhoto);
    page.LoadPicture();
    label = page.NameLabel();
    page.Paint(box.Canvas(), {0, 0, 320, 240});
  }
  if (label.find("4000") == std::string::npos) state.SkipWithError(("the photograph was not loaded: " + label).c_str());
}
BENCHMARK(BM_ReportPicturePagePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The photograph decoded alone, as a reference for the picture page.
void BM_PhotoDecode(benchmark::State& state) {
  const std::string file = RwBenchModel().Db().GetImagesFolder() + kRwBenchPhoto;
  for (auto _ : state) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(file);
    benchmark::DoNotOptimize(jpeg.Width());
  }
}
BENCHMARK(BM_PhotoDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's own step alone: its session begun, the same change, and
// rolled back as Cancel rolls it back (against the anchor above).
void BM_ReportSessionCancel(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  for (auto _ : state) {
    TReportSession session;
    session.Begin(m.desktop, &m.Store(), "Reports");
    RwBenchChange(m.Store());
    session.RollBack();
  }
  if (m.Store().ItemCount(51) != kRwBenchItems) state.SkipWithError("Cancel did not restore the reports");
}
BENCHMARK(BM_ReportSessionCancel)->Unit(benchmark::kMillisecond)->UseRealTime();

using TRwClock = std::chrono::steady_clock;
double RwSeconds(TRwClock::time_point from, TRwClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// F10 as the main window opens the window: created, shown, and set up by
// its posted message (the undo step begun, the cover text, the tree of the
// 10^4 items, the gallery of 5,000 pictures); timed until the window is
// ready, then closed without a change (untimed).
void BM_ReportWindowOpening(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  TTestResponder responder;
  TRwClock::time_point start, ready;
  int32_t nodes = 0;
  responder.OnShowModal = [&](TForm& f) {
    Application->ProcessMessages();
    ready = TRwClock::now();
    nodes = static_cast<TfrmReport&>(f).tvReport->Items()->Count();
    return int(mrCancel);
  };
  for (auto _ : state) {
    start = TRwClock::now();
    ShowReportWindow(m.owner, *m.desktop);
    state.SetIterationTime(RwSeconds(start, ready));
  }
  if (nodes != kRwBenchReports * (kRwBenchItems + 1)) state.SkipWithError("the tree is not whole");
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_ReportWindowOpening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Cancel after a change: from the Cancel until the window is gone, the
// reports restored by the rollback of the window's step.
void BM_ReportWindowCancel(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  TTestResponder responder;
  TRwClock::time_point cancel;
  responder.OnShowModal = [&](TForm&) {
    Application->ProcessMessages();
    RwBenchChange(m.Store());
    cancel = TRwClock::now();
    return int(mrCancel);
  };
  for (auto _ : state) {
    ShowReportWindow(m.owner, *m.desktop);
    state.SetIterationTime(RwSeconds(cancel, TRwClock::now()));
  }
  if (m.Store().ItemCount(51) != kRwBenchItems) state.SkipWithError("Cancel did not restore the reports");
}
BENCHMARK(BM_ReportWindowCancel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The close without a change, for comparison with Cancel's: from the
// Cancel until the window is gone (the step dropped, nothing restored).
void BM_ReportWindowCloseUnchanged(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  TTestResponder responder;
  TRwClock::time_point cancel;
  responder.OnShowModal = [&](TForm&) {
    Application->ProcessMessages();
    cancel = TRwClock::now();
    return int(mrCancel);
  };
  for (auto _ : state) {
    ShowReportWindow(m.owner, *m.desktop);
    state.SetIterationTime(RwSeconds(cancel, TRwClock::now()));
  }
}
BENCHMARK(BM_ReportWindowCloseUnchanged)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The window shown and set up over the bench model, for the steps below.
struct TRwBenchWindow {
  TfrmReport* window = nullptr;
  explicit TRwBenchWindow(TReportWindowBenchModel& m) {
    window = NewForm<TfrmReport>(m.owner, m.desktop);
    frmReport = window;
    window->SetBounds(0, 0, 900, 640);
    window->Show();
    Application->ProcessMessages();
  }
  ~TRwBenchWindow() {
    window->SetModalResult(mrCancel);
    window->Close();
    frmReport = nullptr;
    window->Free();
    Application->ProcessMessages();
  }
};

// The tree refilled from the store: 100 report nodes and 10^4 item nodes.
void BM_ReportWindowFillTree(benchmark::State& state) {
  TRwBenchWindow open(RwBenchModel());
  for (auto _ : state) open.window->FillTree();
  state.counters["nodes"] = open.window->tvReport->Items()->Count();
}
BENCHMARK(BM_ReportWindowFillTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's move of the selected item, down and up again (two moves a
// step), each with the tree refilled and the item selected again.
void BM_ReportWindowMoveItem(benchmark::State& state) {
  TRwBenchWindow open(RwBenchModel());
  TfrmReport& w = *open.window;
  w.SelectItem(50, 10);
  for (auto _ : state) {
    w.MoveSelected(+1);
    w.MoveSelected(-1);
  }
  if (w.CurrentReport() != 50 || w.CurrentPosition() != 10) state.SkipWithError("the moved item is not selected");
  state.counters["moves_per_step"] = 2;
}
BENCHMARK(BM_ReportWindowMoveItem)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's Delete on a text item of the first report, unconfirmed: the
// block and the item go, later text keys shift, the tree is refilled and
// the next item selected. A new text at that place between the steps
// (untimed) keeps the store's size.
void BM_ReportWindowDeleteItem(benchmark::State& state) {
  TReportWindowBenchModel& m = RwBenchModel();
  TRwBenchWindow open(m);
  TfrmReport& w = *open.window;
  w.FConfirmDelete = false;
  TReporter& store = m.Store();
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A note.\\par}";
  for (auto _ : state) {
    state.PauseTiming();
    w.SelectItem(1, 2);
    state.ResumeTiming();
    w.acDelete->Execute();
    state.PauseTiming();
    TReportItemRec item{};
    item.Kind = rikText;
    item.Key = store.RTFManager().AddRtf(rtf, "A note.", 0);
    store.InsertItem(1, 1, item);
    w.FillTree();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReportWindowDeleteItem)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture page on the window: the node of the picture item that shows
// the 4000 x 3000 photograph selected, the page filled and painted. The
// text item before it is selected between the steps (untimed).
void BM_ReportWindowPicturePage(benchmark::State& state) {
  TRwBenchWindow open(RwBenchModel());
  TfrmReport& w = *open.window;
  for (auto _ : state) {
    state.PauseTiming();
    w.SelectItem(kRwBenchReports, kRwBenchPhotoItem - 1);
    Application->ProcessMessages();
    state.ResumeTiming();
    w.SelectItem(kRwBenchReports, kRwBenchPhotoItem);
    w.Repaint();
    Application->ProcessMessages();
  }
  if (w.Notebook1->PageIndex() != rpPicture) state.SkipWithError("the picture page is not shown");
}
BENCHMARK(BM_ReportWindowPicturePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
