# Stock screens: requests, answers, the worker and the panel.
tarsel_add_test(test_eye_reader SOURCES test_eye_reader.cpp LIBS tarsel_market tarsel_test_support)
tarsel_add_test(test_eye_thread SOURCES test_eye_thread.cpp LIBS tarsel_market tarsel_test_support)
