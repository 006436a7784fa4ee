# GoogleTest from Debian's source package, built with the cross toolchain.
set(GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Test code is built without optimisation (project_test); the framework too: at the build
# type's -O3 its one big translation unit is among the slowest of the tree to compile.
target_compile_options(gtest PRIVATE -O0)
