// The model's element filter as the layers below the tables see it: the
// model database owns the current one (none until a table browser, report
// or selection palette makes it), the material and section tables reset it
// after a deletion, and the selection tools read its inclusion flags. The
// filter itself, with its starting set and property criteria, lives with
// the model tables.
#pragma once

#include <cstdint>

#include "foundation/geometry/AzonositasRec.h"

class TElementFilter {
 public:
  virtual ~TElementFilter() = default;

  // Back to the whole model: every line, surface element, domain and steel
  // design member included, the material and section arrays sized to their
  // tables, both criteria off. Runs after every change of an entity count.
  virtual void SelectAll() = 0;
  // The object kinds (selection palette members) whose elements the filter
  // works on; a new filter has none and includes nothing by its masks.
  virtual void SetObjectKinds(const TObjKindSet& kinds) = 0;

  // Whether the entity (1-based number) passes the filter; false below 1,
  // true for a number past the arrays as the last SelectAll or rebuild
  // sized them (an element made since is not judged yet).
  virtual bool LineIncluded(int64_t line) const = 0;
  virtual bool SurfaceIncluded(int64_t surface) const = 0;
  virtual bool DomainIncluded(int64_t domain) const = 0;
  virtual bool MemberIncluded(int64_t member) const = 0;
};
