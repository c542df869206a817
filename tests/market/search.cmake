# Cross-source stock search: page pieces, the search worker, and the panel (browser engine).
tarsel_add_test(test_search_html SOURCES test_search_html.cpp LIBS tarsel_market)
tarsel_add_test(test_search_thread SOURCES test_search_thread.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_frame_search SOURCES test_frame_search.cpp LIBS tarsel_market_ui tarsel_web_test_support)
set_tests_properties(test_frame_search PROPERTIES TIMEOUT 120)
tarsel_add_test(test_stock_news SOURCES test_stock_news.cpp data_test_support.h LIBS tarsel_market tarsel_test_support)
