find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
tarsel_add_bench(bench_startup SOURCES bench_startup.cpp LIBS tarsel_core tarsel_test_support)
target_compile_definitions(bench_startup PRIVATE TARSEL_BIN="$<TARGET_FILE:tarsel>"
  BASELINE_BIN="$<TARGET_FILE:startup-baseline>")
add_dependencies(bench_startup tarsel startup-baseline)
# Not a benchmark itself (no bench_ prefix): the bare window that bench_startup compares against.
add_executable(startup-baseline startup_baseline.cpp)
target_link_libraries(startup-baseline PRIVATE Qt6::Widgets Qt6::WebEngineWidgets)
