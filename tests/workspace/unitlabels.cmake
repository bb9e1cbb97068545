# The unit labels of every window that has them: focus mark and what a screen reader hears.
borvik_test(test_unitlabels
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UnitLabels_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProjectTestSupport.cpp
  LIBS borvik_newproject borvik_drivereditor Qt6::Test)
