find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
# Starting the real tarsel (or the bare window) against a local server: shared by the benchmarks below.
add_library(tarsel_bench_session STATIC tarsel_session.cpp)
target_link_libraries(tarsel_bench_session PUBLIC tarsel_core tarsel_test_support)
target_compile_definitions(tarsel_bench_session PUBLIC TARSEL_BIN="$<TARGET_FILE:tarsel>"
  BASELINE_BIN="$<TARGET_FILE:startup-baseline>")
foreach(_b bench_startup bench_footprint bench_idle)
  tarsel_add_bench(${_b} SOURCES ${_b}.cpp LIBS tarsel_bench_session)
  add_dependencies(${_b} tarsel startup-baseline)
endforeach()
# Not a benchmark itself (no bench_ prefix): the bare window that the benchmarks compare against.
add_executable(startup-baseline startup_baseline.cpp)
target_link_libraries(startup-baseline PRIVATE Qt6::Widgets Qt6::WebEngineWidgets)
