# Stock pools and the per-stock pool and DDX cards.
tarsel_add_test(test_pool_readers SOURCES test_pool_readers.cpp LIBS tarsel_moneyflow)
tarsel_add_test(test_pool_threads SOURCES test_pool_threads.cpp LIBS tarsel_moneyflow tarsel_test_support)
tarsel_add_test(test_frame_pool SOURCES test_frame_pool.cpp LIBS tarsel_moneyflow_ui tarsel_web_test_support)
set_tests_properties(test_frame_pool PROPERTIES TIMEOUT 120)
