// The texts of the model tables between the Windows code page that files
// up to 6.x hold and the UTF-8 of the current version: converted once when
// an older file reaches the current version, and back when a model is
// saved as an older version.
#pragma once

#include <cstdint>
#include <vector>

class TPackedFile;

namespace vtexts {

// A short string field of the records of a block.
struct TTextField {
  uint16_t block;
  int32_t recordSize, offset, max;
};
// The fields as a 6.x file holds them after the first stage towards 7.0,
// and as the current version holds them.
const std::vector<TTextField>& SixTextFields();
const std::vector<TTextField>& CurrentTextFields();

// The Windows code page of the older versions.
constexpr int kOldCodePage = 1250;

// Every text field of a 6.x layout from the old code page to UTF-8, cut on
// a character boundary to its field.
void TextsToUtf8(TPackedFile& model);
// Every text field of the current layout back to the old code page; a
// character the code page cannot hold becomes '?'. Answers whether that
// happened, and adds the block of each field where it did to lostBlocks.
bool TextsToCodePage(TPackedFile& model, std::vector<uint16_t>* lostBlocks = nullptr);

}  // namespace vtexts
