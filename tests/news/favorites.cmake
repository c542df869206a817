# Feed and favourites tree: pinyin initials, the stored tree and its searches, the panel and dialog.
tarsel_add_test(test_pinyin_initials SOURCES test_pinyin_initials.cpp LIBS tarsel_news)
tarsel_add_test(test_favorites_model SOURCES test_favorites_model.cpp favorites_test_support.h
  LIBS tarsel_news tarsel_test_support)
tarsel_add_test(test_favorites_panel SOURCES test_favorites_panel.cpp favorites_panel_support.h
  favorites_test_support.h LIBS tarsel_news_ui tarsel_test_support)
tarsel_add_test(test_form_add SOURCES test_form_add.cpp favorites_panel_support.h favorites_test_support.h
  LIBS tarsel_news_ui tarsel_test_support)
set_tests_properties(test_favorites_panel test_form_add PROPERTIES TIMEOUT 120)
