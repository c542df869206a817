tarsel_add_bench(bench_quotes SOURCES bench_quotes.cpp LIBS tarsel_quotes)
tarsel_add_bench(bench_directory SOURCES bench_directory.cpp LIBS tarsel_quotes)
