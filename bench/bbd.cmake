tarsel_add_bench(bench_bbd SOURCES bench_bbd.cpp LIBS tarsel_moneyflow_ui)
