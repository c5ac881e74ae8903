# hm_library(NAME SOURCES ... DEPS ...): one module, its headers beside its sources, included
# from the repository root ("engine/core/engine.h").
function(hm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# hm_test(NAME SOURCES ... DEPS ... LABELS ...): a GoogleTest suite registered case by case.
function(hm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # A case that calls GTEST_SKIP shows as skipped in ctest's summary, not as passed. The game
  # takes its language from the locale, so tests run in a neutral one whatever the user's is.
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABELS}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
               ENVIRONMENT "LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()

# hm_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program, run by hand or `make bench`.
function(hm_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY HM_BENCHES ${name})
endfunction()
