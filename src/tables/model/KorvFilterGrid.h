// The base of the tables whose rows are the elements the element filter
// passes (supports of lines and surfaces, the weight summaries): three row
// stores, one per element family (domains, surfaces, lines), the element
// kinds handed to the filter, and the inclusion arrays derived from the
// stores. The table classes choose the families they need and build their
// rows from these stores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KorvGrid.h"

class TKorvFilter;

class TKorvFilterGrid : public TKorvGrid {
 public:
  TKorvFilterGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TKorvFilterGrid() override;

  std::unique_ptr<TSwapLong> DomainRows;
  std::unique_ptr<TSwapLong> SurfaceRows;
  std::unique_ptr<TSwapLong> LineRows;
  // Truss, beam and rib.
  uint16_t LineKinds = 7;
  // Surface kinds 1 to 4.
  uint8_t SurfaceKinds = 30;
  // Index: element number; entry 0 stands for no element.
  std::vector<bool> SurfaceIncluded;
  std::vector<bool> LineIncluded;

  void BuildSurfaceRows();
  void BuildLineRows();
  void BuildSurfaceAndDomainRows();
  void BuildAllRows();
  // From the stores: an empty or absent store includes every element.
  void UpdateInclusion();
  // Publishes the description of count rows with the filter's note; false
  // when count is 0.
  bool SetFilterRowSetText(const std::string& note, int64_t count);

 private:
  // The filter of the model, brought to the present counts.
  TKorvFilter* Filter();
};

// The notes of two families as one: the first when both are equal, else
// the non-empty one, else both joined by " / ".
std::string JoinFilterNotes(const std::string& first, const std::string& second);
// The notes of domains, surfaces and lines as BuildAllRows shows them.
std::string JoinAllFilterNotes(const std::string& domains, const std::string& surfaces, const std::string& lines);
