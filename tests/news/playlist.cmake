# Blog playlist, its watchers and the message pop-up.
tarsel_add_test(test_playlist_readers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playlist_readers.cpp
  LIBS tarsel_news tarsel_test_support)
tarsel_add_test(test_playlist_workers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playlist_workers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/news_test_support.h LIBS tarsel_news tarsel_test_support)
tarsel_add_test(test_form_msg SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form_msg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/news_test_support.h LIBS tarsel_web_test_support tarsel_app_ui)
set_tests_properties(test_form_msg PROPERTIES TIMEOUT 120)
