tarsel_add_bench(bench_data SOURCES bench_data.cpp LIBS tarsel_market_ui)
