korvan_bench(tasks_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tasks_bench.cpp DEPS korvan_ui_tasks)
