# add_folder_tests(LIBS lib...): every tst_*.cpp beside the calling
# CMakeLists.txt becomes one Qt Test executable registered with CTest,
# labelled with its folder under tests/ ("platform/report"), so that
# `ctest -L platform/report` runs one folder. Each finds the development
# driver plugin of the build tree.
function(add_folder_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  # Sanitized code runs a few times slower.
  set(timeout 300)
  if(MODULE_SANITIZE)
    set(timeout 1200)
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test build_tree_plugins)
    add_dependencies(${name} qsqloradev)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/Sao_Paulo"
      LABELS ${folder}
      TIMEOUT ${timeout})
  endforeach()
endfunction()

# add_fuzz_target(name source... LIBS lib...): a libFuzzer program, built
# only in a tree configured with MODULE_FUZZ (clang).
function(add_fuzz_target name)
  if(NOT MODULE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
