# What the fuzz targets do with one input, built into the fuzz targets and
# into the test that replays the regression corpus.
if(NOT TARGET tabulon_fuzz_inputs)
  file(GLOB FUZZ_INPUT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/inputs/*.cpp)
  add_library(tabulon_fuzz_inputs STATIC ${FUZZ_INPUT_SOURCES})
  target_include_directories(tabulon_fuzz_inputs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tabulon_fuzz_inputs PUBLIC tabulon_export tabulon_jet tabulon_reader tabulon_output_sql tabulon_regional_qt)
endif()
