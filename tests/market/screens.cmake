# Stock screens: requests, answers, the worker and the panel.
tarsel_add_test(test_eye_reader SOURCES test_eye_reader.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_eye_thread SOURCES test_eye_thread.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_eye_frame SOURCES test_eye_frame.cpp LIBS tarsel_market_ui tarsel_test_support)
set_tests_properties(test_eye_frame PROPERTIES TIMEOUT 120)
tarsel_add_test(test_screen_conditions SOURCES test_screen_conditions.cpp LIBS tarsel_market)
tarsel_add_test(test_eye_living SOURCES test_eye_living.cpp LIBS tarsel_market tarsel_test_support)
