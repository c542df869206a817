# The start page of the 浏览 tab.
tarsel_add_test(test_start_page SOURCES test_start_page.cpp LIBS tarsel_news)
tarsel_add_test(test_start_page_panel SOURCES test_start_page_panel.cpp LIBS tarsel_web_test_support)
set_tests_properties(test_start_page_panel PROPERTIES TIMEOUT 120)

# Panes of the own web service without one, or with one that does not answer.
tarsel_add_test(test_own_service_panes SOURCES test_own_service_panes.cpp LIBS tarsel_web_test_support)
set_tests_properties(test_own_service_panes PROPERTIES TIMEOUT 120)

# The start page's movers from the shared whole-market snapshot.
tarsel_add_test(test_start_snapshot SOURCES test_start_snapshot.cpp LIBS tarsel_news tarsel_test_support)
