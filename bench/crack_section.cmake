# The cracked section that the crack widths of surface faces solve per
# direction, beside its closed form for sections in pure bending, and one
# face's crack widths by the Eurocode rules.
korvan_bench(design_rcbeam_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/crack_section_bench.cpp DEPS korvan_design_rcbeam)
