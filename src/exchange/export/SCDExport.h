// The beam-model file (".pia") for outside beam-design programs: the bar
// model with its loads and the bars' internal forces of the static
// analysis, as a 256-byte header and up to seven blocks of fixed-size
// records. The exporter gathers the records in one block per kind; the
// writer puts header and blocks into the file once every phase has run,
// so a failure on the way leaves no file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exchange/export/Exporter.h"
#include "exchange/export/PianoStream.h"

class TSCDWriter {
 public:
  // Block k (1 to 7), null until made.
  std::unique_ptr<TPianoStream> Blocks[kPianoBlockKinds];
  // Header and the blocks that have records, in block order, committed
  // whole beside the target; false, with the target as it was and the
  // system's words in ErrorText, when the file cannot be written.
  bool WriteFile(const std::string& fileName);
  const std::string& ErrorText() const { return error_; }

 private:
  std::string error_;
};

class TSCDExporter : public TExporter {
 public:
  // Phases 5, 6 and 7 on, beams and ribs, supports of kind 0.
  TSCDExporter(TKorvDataBase& db, const std::string& fileName);

  TSCDWriter Writer;
  // After Run: whether the file was written.
  bool Written() const { return written_; }

 protected:
  void WriteMaterial(int32_t number, const TMaterialRec& material) override;
  void WriteNode(int64_t node, int32_t number, const TSupportRec* support) override;
  void WriteBeam(int64_t line, int32_t number, double bed, const TLineInfoRec& info) override;
  void WriteChainMember(int32_t chain, int32_t beam) override;
  void WriteLoad(const TTeherRec& load, int32_t element) override;
  void WriteInternalForce(int32_t beam, int32_t result, double position, const float six[6]) override;
  void WriteSection(int32_t number, const TSzelvenyRec& section) override;
  void BeginBlock(int32_t phase) override;
  void ExpectRecords(int64_t count) override;
  void EndExport() override;

 private:
  template <class Block>
  Block& BlockOf(int32_t type) {
    return static_cast<Block&>(*Writer.Blocks[type - 1]);
  }
  void AddLoad(const TTeherRec& load, uint8_t type, double v1, double v2, double v3, double v4);
  bool written_ = false;
};

// The load kinds a beam-model file carries.
constexpr TLoadKinds kSCDLoadKinds = LoadKinds({1, 3, 4, 5, 9, 10, 13, 21, 22, 23, 24});
