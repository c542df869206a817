tarsel_add_bench(bench_kline SOURCES bench_kline.cpp LIBS tarsel_quotes_ui)
