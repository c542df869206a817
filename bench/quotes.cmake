tarsel_add_bench(bench_quotes SOURCES bench_quotes.cpp LIBS tarsel_quotes)
