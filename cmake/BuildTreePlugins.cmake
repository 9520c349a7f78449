# build_tree_plugins: linked into every program that runs from the build tree
# (tools, tests, benchmarks) so that Qt finds the plugins built there
# (plugins/sqldrivers/libqsqloradev.so).
set(BUILD_TREE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
add_library(build_tree_plugins OBJECT ${CMAKE_CURRENT_LIST_DIR}/BuildTreePlugins.cpp)
target_link_libraries(build_tree_plugins PRIVATE Qt6::Core)
target_compile_definitions(build_tree_plugins PRIVATE
  BUILD_TREE="${CMAKE_BINARY_DIR}" BUILD_TREE_PLUGINS="${BUILD_TREE_PLUGIN_DIR}")
