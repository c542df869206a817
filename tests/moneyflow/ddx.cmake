# DDX feeds, the DDX panel and the snapshot viewer.
tarsel_add_test(test_ddx_readers SOURCES test_ddx_readers.cpp ddx_test_support.h LIBS tarsel_moneyflow)
tarsel_add_test(test_ddx_threads
  SOURCES test_ddx_threads.cpp ddx_test_support.h
  LIBS tarsel_moneyflow tarsel_test_support)
tarsel_add_test(test_frame_dde
  SOURCES test_frame_dde.cpp ddx_test_support.h
  LIBS tarsel_moneyflow_ui tarsel_web_test_support)
tarsel_add_test(test_frame_dde_living
  SOURCES test_frame_dde_living.cpp ddx_test_support.h
  LIBS tarsel_moneyflow_ui tarsel_web_test_support)
tarsel_add_test(test_snapshot_viewer
  SOURCES test_snapshot_viewer.cpp ddx_test_support.h
  LIBS tarsel_moneyflow_ui tarsel_web_test_support)
set_tests_properties(test_frame_dde test_frame_dde_living test_snapshot_viewer PROPERTIES TIMEOUT 120)
tarsel_add_test(test_flow_rankings SOURCES test_flow_rankings.cpp LIBS tarsel_moneyflow tarsel_bbd_test_support)
tarsel_add_test(test_flow_stock SOURCES test_flow_stock.cpp LIBS tarsel_moneyflow tarsel_bbd_test_support)
