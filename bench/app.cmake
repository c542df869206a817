tarsel_add_bench(bench_startup SOURCES bench_startup.cpp LIBS tarsel_test_support)
target_compile_definitions(bench_startup PRIVATE TARSEL_BIN="$<TARGET_FILE:tarsel>")
add_dependencies(bench_startup tarsel)
