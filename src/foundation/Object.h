// Common root of the foundation's classes that containers own through a base
// pointer: freeing through the root reaches the derived destructor.
#pragma once

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};
