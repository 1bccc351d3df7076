# The version the programs show.

# One version for everything: project(... VERSION ...) in CMakeLists.txt. Only the code that
# shows it sees the generated header, so a new version rebuilds those few files alone.
configure_file(${CMAKE_SOURCE_DIR}/common/Version.h.in ${CMAKE_BINARY_DIR}/gerado/common/Version.h @ONLY)
target_include_directories(ostrevo_batch PUBLIC ${CMAKE_BINARY_DIR}/gerado)
if(OSTREVO_GUI)
  target_include_directories(ostrevo_gui PUBLIC ${CMAKE_BINARY_DIR}/gerado)
endif()
