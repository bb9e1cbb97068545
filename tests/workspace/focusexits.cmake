borvik_test(test_focusexits
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FocusExits_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProjectTestSupport.cpp
  LIBS borvik_projectwindow borvik_drivereditor borvik_siggen_ui borvik_options borvik_files borvik_newproject Qt6::Test)
