// The common root of the class library's objects: lists of strings carry
// pointers to them, and events name their sender by it.
#pragma once

class TObject {
 public:
  virtual ~TObject() = default;
};

// A plain event with its sender.
#include <functional>
using TNotifyEvent = std::function<void(TObject* Sender)>;
