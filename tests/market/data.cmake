# Market data: readers, workers and the market-data panel.
tarsel_add_test(test_data_readers SOURCES test_data_readers.cpp data_test_support.h LIBS tarsel_market)
tarsel_add_test(test_json_records SOURCES test_json_records.cpp LIBS tarsel_market)
tarsel_add_test(test_living_lists SOURCES test_living_lists.cpp data_test_support.h LIBS tarsel_market)
tarsel_add_test(test_data_threads SOURCES test_data_threads.cpp data_test_support.h
  LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_frame_data SOURCES test_frame_data.cpp data_test_support.h
  LIBS tarsel_market_ui tarsel_web_test_support)
set_tests_properties(test_frame_data PROPERTIES TIMEOUT 120)
