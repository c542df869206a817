tarsel_add_bench(bench_ddx SOURCES bench_ddx.cpp LIBS tarsel_moneyflow_ui)
