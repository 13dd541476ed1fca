// The exception of the record stores and block files. Its code picks the text
// that the application's error handler shows; the message itself is fixed.
#pragma once

#include <cstdint>

#include "platform/system/Exception.h"

// Codes of ESwapFileError and the text ids the error handler shows for them.
enum TSwapErrorCode : uint8_t {
  sweMemory = 0,       // pages, slot table or record buffers cannot be allocated
  sweOpen = 1,         // a store's file cannot be created or opened
  sweWrite = 2,        // a page came out short on disk, or no room for a file
  sweBlockView = 3,    // a block view cannot open its container's file
  sweFileLimit = 4,    // the process cannot hold enough open files
  sweUnused = 5,       // kept for the text table; never raised here
  sweClipboard = 6,    // too much for the clipboard
};

// Text ids of the codes above, and the title of the error box.
constexpr int kSwapErrorTextIds[7] = {414, 426, 427, 428, 429, 430, 473};
constexpr int kSwapErrorTitleTextId = 2608;

class ESwapFileError : public Exception {
 public:
  explicit ESwapFileError(uint8_t code) : Exception("SWAPERROR"), Code(code) {}
  int TextId() const { return Code < 7 ? kSwapErrorTextIds[Code] : kSwapErrorTextIds[5]; }

  uint8_t Code;
};
