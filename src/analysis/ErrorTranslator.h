// Turns the error records of checks, the analysis preparation, design codes
// and outside libraries into messages of the text tables, filled with the
// numbers and names of the entities the records point to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/stores/DBErrorList.h"

class TKorvDataBase;

// A message may end in "|0" (an error, red marker) or "|1" (a note, grey
// marker): the image of its line in the error list.
class TErrorTranslator {
 public:
  // database may be null: entity numbers and names then read empty.
  explicit TErrorTranslator(const TKorvDataBase* database) : database_(database) {}

  // Empty for an unknown code. Without keepSuffix the message is cut before
  // its first "|".
  void Translate(const TErrorRec& record, bool keepSuffix, std::string& text) const;
  std::vector<std::string> TranslateAll(const TErrorRecA& records, bool keepSuffix) const;

 private:
  std::string LineKindText(int32_t line, int32_t truss, int32_t beam, int32_t rib) const;
  std::string LineResultNumber(int32_t line) const;
  std::string SurfaceNumber(int32_t surface) const;
  std::string SurfaceTypeName(int32_t surface) const;
  // The node a position code of a surface element names; empty for none.
  std::string SurfacePosition(int32_t surface, int32_t position) const;
  std::string MaterialName(int32_t material) const;
  std::string RebarSteelName(int32_t steel) const;
  // A text with an element number and, when it names one, a position.
  std::string WithPosition(const TErrorRec& r, int32_t withPosition, int32_t without) const;

  const TKorvDataBase* database_;
};

// One record's message without suffix; "Error code: <code>" when the code
// has none.
std::string GetErrorText(int32_t code, int32_t value, int32_t secondValue, const std::string& text,
                         const TKorvDataBase* database);

// The text of a progress phase code of the model database; empty for an
// unknown code.
void GetProgressPhaseText(int32_t code, std::string& text);

// One line of the error list: its text and its marker image (-2: none).
struct TMessageLine {
  std::string Text;
  int32_t Image = -2;
};

// The list lines of messages: each is split at its first "|" into the text
// and the image number, then at every line break; only the first line of a
// message carries its image.
std::vector<TMessageLine> MessageLines(const std::vector<std::string>& messages);
