tarsel_add_bench(bench_pools SOURCES bench_pools.cpp LIBS tarsel_moneyflow)
