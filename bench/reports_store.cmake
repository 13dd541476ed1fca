# The report store at the size of a large report: saving and loading its
# blocks, and the snapshots following a renumbering of the model's nodes.
korvan_bench(reports_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reports_store_bench.cpp
  DEPS korvan_reports korvan_model)
