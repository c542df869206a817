find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
tarsel_add_bench(bench_web SOURCES bench_web.cpp LIBS tarsel_news_ui tarsel_test_support)
