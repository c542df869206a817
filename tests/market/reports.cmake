# Research reports: addresses, readers, workers, and the panel (which needs the browser engine).
tarsel_add_test(test_report_requests SOURCES test_report_requests.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_report_living SOURCES test_report_living.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_report_threads SOURCES test_report_threads.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_report_panel SOURCES test_report_panel.cpp LIBS tarsel_market_ui tarsel_web_test_support)
set_tests_properties(test_report_panel PROPERTIES TIMEOUT 120)
