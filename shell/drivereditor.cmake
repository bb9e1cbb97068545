# The driver editor's fields and their rules, without a window: the driver-parameter panel of the
# workspace refuses what the editor refuses.
add_library(borvik_drivereditorfields STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DriverEditorFields.cpp)
target_include_directories(borvik_drivereditorfields PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(borvik_drivereditorfields PUBLIC borvik_driver borvik_units borvik_utils borvik_platform)

# The driver editor, its parameter-error list and the database filter window.
add_library(borvik_drivereditor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DBFilterF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverEditorLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverParameterErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrvEdit.cpp
)
target_include_directories(borvik_drivereditor PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(borvik_drivereditor PUBLIC
  borvik_drivereditorfields borvik_applinks borvik_unitlabel borvik_flatctl borvik_dragutil borvik_unitwidgets borvik_database borvik_files borvik_utils
  borvik_settings borvik_platform borvik_platform_ui Qt6::Widgets)
