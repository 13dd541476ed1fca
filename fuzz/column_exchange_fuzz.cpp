// The column check's exchange files: any text given to the calculator's
// input reader or to the output reader is read or refused with
// EColumnExchangeError, never a crash, a read past a buffer or an
// allocation the file does not back. An input that is read is also run
// through the calculator (its counts cut down so that a run stays short):
// the result is refused or holds finite values only, and its text reads
// back. The first byte chooses the reader: 'O' the output, anything else
// the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnExchangeError.h"
#include "design/rccolumn/VBEuro.h"

namespace {

void ColumnExchangeFuzzOutput(std::string_view text) {
  TColumnCalcOutput out;
  try {
    out = ParseColumnOutput(text, "euc_out.tmp");
  } catch (const EColumnExchangeError&) {
    return;
  }
  for (const TColumnLevel& level : out.Levels) {
    if (!std::isfinite(level.N)) std::abort();
    for (const TColumnContourPoint& p : level.Points)
      if (!std::isfinite(p.Angle) || !std::isfinite(p.Sy) || !std::isfinite(p.Sx)) std::abort();
  }
  // What was read writes a text that reads back the same.
  const std::string again = ColumnOutputText(out);
  if (ColumnOutputText(ParseColumnOutput(again, "again")) != again) std::abort();
}

void ColumnExchangeFuzzInput(std::string_view text) {
  TColumnCalcInput in;
  try {
    in = ParseColumnInput(text, "euc_in.tmp");
  } catch (const EColumnExchangeError&) {
    return;
  }
  if (in.Contour.size() > 400 || in.Bars.size() > 100) return;
  in.Directions = 1 + in.Directions % 8;
  in.Strips = 1 + in.Strips % 24;
  in.Steps = 1 + in.Steps % 24;
  TVBEuro calc;
  TColumnCalcOutput out;
  try {
    calc.Run(in, out);
  } catch (const EColumnExchangeError&) {
    return;
  }
  if (out.Levels.size() < 2) std::abort();
  for (const TColumnLevel& level : out.Levels) {
    if (!std::isfinite(level.N) || level.Points.size() != size_t(in.Directions)) std::abort();
    for (const TColumnContourPoint& p : level.Points)
      if (!std::isfinite(p.Sy) || !std::isfinite(p.Sx)) std::abort();
  }
  ParseColumnOutput(ColumnOutputText(out), "euc_out.tmp");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 'O')
    ColumnExchangeFuzzOutput(text);
  else
    ColumnExchangeFuzzInput(text);
  return 0;
}
