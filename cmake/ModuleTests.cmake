# add_folder_tests(LIBS lib...): every tst_*.cpp beside the calling
# CMakeLists.txt becomes one Qt Test executable registered with CTest. Each
# finds the development driver plugin of the build tree.
function(add_folder_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test build_tree_plugins)
    add_dependencies(${name} qsqloradev)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/Sao_Paulo"
      TIMEOUT 300)
  endforeach()
endfunction()
