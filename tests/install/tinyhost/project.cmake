# A host of the module as a host writer builds it: the installed CMake
# package, its one target, the public header.
cmake_minimum_required(VERSION 3.25)
project(tinyhost LANGUAGES CXX)
find_package(MapeamentoMiudos 1.0 REQUIRED)
add_executable(tinyhost main.cpp)
target_link_libraries(tinyhost PRIVATE MapeamentoMiudos::MapeamentoMiudos)
