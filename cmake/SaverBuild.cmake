# saver_add_test(NAME SOURCES... [LIBRARIES ...] [DEPENDS targets...])
# One GoogleTest program per call, registered as one CTest test. Windows test
# programs run through Wine and need the build's prefix, which the WinePrefix
# fixture prepares once per run.
function(saver_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED WinePrefix RESOURCE_LOCK display)
  endif()
endfunction()

if(WIN32)
  add_test(NAME wine.prefix.start
           COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix start ${WINE_PREFIX})
  add_test(NAME wine.prefix.stop
           COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix stop ${WINE_PREFIX})
  set_tests_properties(wine.prefix.start PROPERTIES FIXTURES_SETUP WinePrefix)
  set_tests_properties(wine.prefix.stop PROPERTIES FIXTURES_CLEANUP WinePrefix)
endif()

# add_saver_program(NAME SOURCES... [LIBRARIES libs...] [SURFACE library])
# A Windows screen-saver program NAME.scr on the framework: the entry point,
# the resources every program carries, the program's own LIBRARIES, then its
# drawing surface (the plain back buffer unless SURFACE names another) and the
# framework, in the order the linker needs them.
function(add_saver_program name)
  cmake_parse_arguments(ARG "" "SURFACE" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_SURFACE)
    set(ARG_SURFACE saver_plain_surface)
  endif()
  add_executable(${name} WIN32 ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES SUFFIX ".scr")
  target_link_libraries(${name} PRIVATE saver_entry saver_resources ${ARG_LIBRARIES} ${ARG_SURFACE} saver)
endfunction()
