# The warnings every target of ours is built with: the program's, and the
# build's tools wherever they are built (tools/CMakeLists.txt).
add_library(lettervloed_warnings INTERFACE)
target_compile_options(lettervloed_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  # As g++'s -Wconversion does in C++: int indices into containers are fine.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>
  $<$<BOOL:${LETTERVLOED_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 warns falsely on "text" + std::string at -O2 (its bug 105329).
  target_compile_options(lettervloed_warnings INTERFACE -Wno-restrict)
endif()
link_libraries(lettervloed_warnings)
