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

# saver_add_locale_run(NAME LOCALE)
# Runs the Windows test program NAME once more, as test NAME.LOCALE, with Wine
# in that locale (its code page and its user interface language) instead of
# Japanese.
function(saver_add_locale_run name locale)
  add_test(NAME ${name}.${locale} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name}.${locale} PROPERTIES
    TIMEOUT 600 ENVIRONMENT SAVER_WINE_LOCALE=${locale}.UTF-8
    FIXTURES_REQUIRED WinePrefix RESOURCE_LOCK display)
endfunction()

if(WIN32)
  add_test(NAME wine.prefix.start
           COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix start ${WINE_PREFIX})
  add_test(NAME wine.prefix.stop
           COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-prefix stop ${WINE_PREFIX})
  set_tests_properties(wine.prefix.start PROPERTIES FIXTURES_SETUP WinePrefix)
  set_tests_properties(wine.prefix.stop PROPERTIES FIXTURES_CLEANUP WinePrefix)
endif()


# add_saver_program(NAME SOURCES... [LIBRARIES libs...] [DESCRIPTION text] [TEST])
# A Windows screen-saver program NAME.scr on the framework: the entry point,
# the resources every program carries, the program's own LIBRARIES and the
# framework, in the order the linker needs them. The program also gets its
# version resource (DESCRIPTION, by default "NAME Screen Saver") and the
# shared application manifest, from saver/resources/Program.rc.in. Every
# program but a TEST one (a fixture of the tests) is installed (component
# "programs") and checked as a built saver.
function(add_saver_program name)
  cmake_parse_arguments(ARG "TEST" "DESCRIPTION" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION "${name} Screen Saver")
  endif()

  set(SAVER_PROGRAM_NAME ${name})
  set(SAVER_PROGRAM_DESCRIPTION ${ARG_DESCRIPTION})
  set(resources ${PROJECT_SOURCE_DIR}/saver/resources)
  set(SAVER_MANIFEST ${resources}/Program.manifest)
  set(program_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}Program.rc)
  configure_file(${resources}/Program.rc.in ${program_rc} @ONLY)
  # The resource compiler's includes are not tracked: name the manifest.
  set_source_files_properties(${program_rc} PROPERTIES OBJECT_DEPENDS ${SAVER_MANIFEST})

  add_executable(${name} WIN32 ${ARG_SOURCES} ${program_rc})
  set_target_properties(${name} PROPERTIES SUFFIX ".scr")
  target_link_libraries(${name} PRIVATE saver_entry saver_resources ${ARG_LIBRARIES} saver)
  # The savers proper: checked as built programs (tests/resources) and
  # carried by the packages (`cmake --install <build> --component programs`).
  if(NOT ARG_TEST)
    set_property(GLOBAL APPEND PROPERTY SAVER_PROGRAM_TARGETS ${name})
    install(TARGETS ${name} RUNTIME DESTINATION . COMPONENT programs)
  endif()
endfunction()
