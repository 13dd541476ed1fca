// The material tables: a library of 10^5 records opened, sorted and saved
// (goal at most 0.2 s), and 10^4 pasted materials of one name made unique in
// the model's table (goal at most 0.5 s).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/system/Clipbrd.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "tables/model/MaterialTables.h"

namespace {

// Measures two material tables on a shared form: one works on a library file in a private
// temporary folder, the other on a model that receives a clipboard paste. Each pass prepares its
// input with the clock stopped, runs the table's own operation, and checks the outcome, so a pass
// that loses records is reported as an error.
constexpr int32_t kLibraryRecords = 100000;
constexpr int32_t kPasted = 10000;

TMaterialRec BenchMaterial(const std::string& name, int32_t kind) {
  TMaterialRec r{};
  r.Standard = 2;
  r.Kind = kind;
  r.Name.Set(name);
  r.Ex = r.Ey = 2.1e8;
  r.Poisson = 0.3;
  r.Density = 7.85;
  return r;
}

struct TMaterialScene {
  TForm form{nullptr};
  TKorvDataBase db;
  std::string folder;
  TMaterialScene() {
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    db.Create();
    folder = sys::CreatePrivateTempFolder("KVB") + "/";
    ProgramDir = folder;
    form.SetBounds(0, 0, 1000, 700);
    form.Show();
  }
  void WriteLibrary() const {
    std::vector<TMaterialRec> records;
    records.reserve(kLibraryRecords);
    // Names in no order, kinds mixed: the save has to sort them all.
    for (int32_t k = 0; k < kLibraryRecords; ++k)
      records.push_back(BenchMaterial("M" + std::to_string((k * 7919) % kLibraryRecords), k % 3));
    // The records go out as raw memory with no header. The stream is a temporary, so the file is
    // flushed and closed when this statement ends, before the clock restarts.
    std::ofstream(MaterialLibraryPath(dcEurocode), std::ios::binary)
        .write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size() * sizeof(TMaterialRec)));
  }
};

TMaterialScene& MaterialScene() {
  static TMaterialScene* s = new TMaterialScene;
  return *s;
}

void MaterialLibraryOpenSortSave(benchmark::State& state) {
  TMaterialScene& s = MaterialScene();
  for (auto _ : state) {
    state.PauseTiming();
    // Written afresh for each pass, so that a file already sorted by the previous save is never
    // the input.
    s.WriteLibrary();
    state.ResumeTiming();
    auto grid = std::make_unique<TDBAnyagGrid>(&s.form, &s.db, 2);
    grid->SetParent(&s.form);
    if (grid->RecordCount() != kLibraryRecords) state.SkipWithError("library not read whole");
    // Nothing was edited here, so the flag is set by hand before saving.
    grid->Modified = true;
    if (!grid->Save()) state.SkipWithError("library not saved");
  }
  state.SetItemsProcessed(state.iterations() * kLibraryRecords);
}
BENCHMARK(MaterialLibraryOpenSortSave)->Unit(benchmark::kMillisecond);

void MaterialPasteOfOneName(benchmark::State& state) {
  TMaterialScene& s = MaterialScene();
  const std::vector<TMaterialRec> records(kPasted, BenchMaterial("S235", 1));
  for (auto _ : state) {
    state.PauseTiming();
    TClipboard* cb = Clipboard();
    // Text and records are both set between Open and Close, so they share one clipboard content.
    cb->Open();
    cb->SetAsText("S235\r\n");
    cb->SetBuffer(sys::RegisterClipboardFormat(kMaterialClipboardFormat), MaterialClipboardBytes(records));
    cb->Close();
    auto db = std::make_unique<TKorvDataBase>();
    db->Create();
    // The name is taken before the paste, so every pasted record has to be renamed.
    db->Materials().AddMaterial(BenchMaterial("S235", 1));
    auto grid = std::make_unique<TAnyagGrid>(&s.form, db.get());
    grid->SetParent(&s.form);
    grid->SetSelection(TGridRect{1, 2, 1, 2});
    state.ResumeTiming();
    grid->PasteFromClipboard();
    // One existing material plus 10000 pasted makes 10001, and the last must be named S235_10000.
    if (db->Materials().Count() != kPasted + 1 || db->Materials().GetName(kPasted + 1) != "S235_" + std::to_string(kPasted))
      state.SkipWithError("names not made unique");
    state.PauseTiming();
    // The grid holds a pointer to the model, so it goes first; both are destroyed off the clock.
    grid.reset();
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPasted);
}
BENCHMARK(MaterialPasteOfOneName)->Unit(benchmark::kMillisecond);

}  // namespace
