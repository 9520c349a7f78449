# add_folder_tests(LIBS lib...): every tst_*.cpp beside the calling
# CMakeLists.txt becomes one Qt Test executable registered with CTest,
# labelled with its folder under tests/ ("platform/report"), so that
# `ctest -L platform/report` runs one folder. Each finds the development
# driver plugin of the build tree.
# Every test parses Qt's test headers (QtTest brings all of QtCore): they are
# compiled once into a precompiled header that all tests share. Sharing needs
# one set of definitions in every test: all the Qt modules the tests use, and
# Qt's test library without the per-folder QT_TESTCASE_BUILDDIR and
# QT_TESTCASE_SOURCEDIR that it would add (they serve QFINDTESTDATA, which no
# test uses).
add_library(module_test_qt INTERFACE)
target_link_libraries(module_test_qt INTERFACE
  $<LINK_ONLY:Qt6::Test> Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
target_include_directories(module_test_qt SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(module_test_qt INTERFACE QT_TESTLIB_LIB)
add_library(module_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/TestHeaders.cpp)
target_link_libraries(module_test_pch PRIVATE module_test_qt)
target_precompile_headers(module_test_pch PRIVATE
  <QtTest> <QtWidgets/QApplication> <QtWidgets/QWidget> <QtGui/QImage> <QtGui/QPainter>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlRecord>)

# The tests the Windows build runs under Wine: the tables of what differs
# between the systems (128-bit integers, decimals, NUMBER, output files, the
# numbers of the spreadsheet). The rest are the Linux build's.
set(MODULE_WINDOWS_TESTS tst_int128 tst_decimal tst_number tst_OutputFile tst_SpreadsheetWriter)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Wine finds the DLLs of Qt and of MinGW's runtime through WINEPATH; no
  # Wine debugging chatter in the tests' output. Wine hands a Windows
  # program no QT_ variable of the Linux environment, only WINEQT_ ones
  # (without the WINE): the tests run on the windows platform (the offscreen
  # one has no fonts on Windows).
  list(GET CMAKE_FIND_ROOT_PATH 0 mingw_root)
  foreach(prefix IN LISTS CMAKE_FIND_ROOT_PATH)
    if(EXISTS ${prefix}/bin/Qt6Core.dll)
      set(qt_windows_prefix ${prefix})
    endif()
  endforeach()
  file(GLOB mingw_runtime_dirs LIST_DIRECTORIES true /usr/lib/gcc/${MINGW_TRIPLET}/*-posix)
  set(MODULE_WINE_ENVIRONMENT
    "WINEPATH=Z:${qt_windows_prefix}/bin\\;Z:${mingw_runtime_dirs}\\;Z:${mingw_root}/lib"
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wine" "WINEDEBUG=-all"
    "WINEQT_PLUGIN_PATH=Z:${qt_windows_prefix}/plugins"
    "WINEQT_QPA_PLATFORM=windows")
endif()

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
    if(WIN32 AND NOT name IN_LIST MODULE_WINDOWS_TESTS)
      continue()
    endif()
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} module_test_qt build_tree_plugins)
    target_precompile_headers(${name} REUSE_FROM module_test_pch)
    # A test's classes are moc'ed into the .moc file its source includes, so
    # the target's own moc file is empty: not worth loading the header for.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    add_dependencies(${name} qsqloradev)
    add_test(NAME ${name} COMMAND ${name})
    if(WIN32)
      # The Windows tests share the build's Wine prefix.
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine)
    endif()
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/Sao_Paulo;${MODULE_WINE_ENVIRONMENT}"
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
