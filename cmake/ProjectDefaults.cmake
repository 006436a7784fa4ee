# Compiler settings shared by every target of our own (not by third-party code).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Unity build: a target's sources are compiled merged, PROJECT_UNITY_BATCH to a translation
# unit, so that the headers they share are read once a batch rather than once a file. The
# merged files share one scope: names in an anonymous namespace, file-scope using-directives
# and macros reach the files after them, so each file keeps its own apart (#undef what it
# defines). A source that must be compiled alone is marked SKIP_UNITY_BUILD_INCLUSION, with why.
option(PROJECT_UNITY_BUILD "Compile the project's own targets as unity builds" ON)
set(PROJECT_UNITY_BATCH 16 CACHE STRING "Sources merged into one translation unit (0: a whole target)")

function(project_flags target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unknown-pragmas -Wno-missing-field-initializers
      -fexec-charset=CP1253>)
  target_compile_definitions(${target} PRIVATE
    WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0600 NOMINMAX)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${PROJECT_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${PROJECT_UNITY_BATCH})
  if(PROJECT_UNITY_BUILD)
    # A merged source is an included file to the compiler, which then takes a class of it
    # derived from one in its anonymous namespace (a test fixture) for a header's mistake.
    # Merged sources compiled without optimisation (tests, a Debug build) can pass the 32,767
    # sections of a plain COFF object file.
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage -Wa,-mbig-obj>)
  endif()
endfunction()

# The product's precompiled system headers: built once per tree, with the flags every product
# target is compiled with, so that each of them can reuse it.
add_library(productpch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/ProductPch.cpp)
project_flags(productpch)
target_precompile_headers(productpch PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_LIST_DIR}/pch/ProductPch.h>)

# Settings of every product target: the shared flags and the precompiled system headers.
function(project_defaults target)
  project_flags(${target})
  target_precompile_headers(${target} REUSE_FROM productpch)
endfunction()

# Under test.sh, Wine's heap reports a block freed twice or freed through a pointer that is no
# block of it (scripts/env.sh): such a report fails the test whose output carries it, whatever
# the program's exit code.
function(project_heap_checked test)
  set_tests_properties(${test} PROPERTIES FAIL_REGULAR_EXPRESSION ":(warn|err):heap:")
endfunction()

# A test program: GoogleTest with a main that enters a single-threaded COM apartment.
# Usage: project_test(NAME name SOURCES ... LIBS ... [FIXTURES fixture...] [SERIAL] [DESKTOP])
# SERIAL: the program changes what every other test relies on (registrations), so it runs alone.
# DESKTOP: it drives the display's keyboard, mouse or focus, so it runs alone too (any other
# program's window could take the pointer or the focus from it).
function(project_test)
  cmake_parse_arguments(T "SERIAL;DESKTOP" "NAME" "SOURCES;LIBS;FIXTURES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  project_flags(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} testmain)
  # Test code is compiled for speed of building: without optimisation, and with the heavy
  # headers that every test program includes precompiled once, by the common test main.
  target_compile_options(${T_NAME} PRIVATE -O0)
  target_precompile_headers(${T_NAME} REUSE_FROM testmain)
  foreach(src ${T_SOURCES})
    # C sources are compiled without the (C++) precompiled header, and so also outside the
    # merged sources, which CMake opens with it.
    if(src MATCHES "\\.c$")
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
  project_heap_checked(${T_NAME})
  if(T_FIXTURES)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_DESKTOP)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# A static library of what a folder's test programs share (doubles, fixtures, helpers), so that
# no test program compiles another folder's sources: compiled as test code, its folder on the
# include path of every program that links it.
# Usage: project_test_library(NAME name SOURCES ... [LIBS ...])
function(project_test_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  project_flags(${L_NAME})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS} testmain)
  # The test programs' options, and so their precompiled header (the product's is made at the
  # build type's optimisation, which GCC refuses at -O0).
  target_compile_options(${L_NAME} PRIVATE -O0)
  target_precompile_headers(${L_NAME} REUSE_FROM testmain)
endfunction()

# The system's programs are started by their path in the prefix: Wine looks a bare name up in
# a launcher process of its own, a step that has failed a start now and then.
set(PROJECT_SYSTEM_DIR "C:/windows/system32")

# Registers a COM server DLL in the prefix before the tests that name FIXTURE run. A DLL is
# registered once a run: registering it again rewrites its keys, and tests of the first fixture
# creating its classes meanwhile would find them not registered. A later fixture waits for the
# first one's registration instead.
function(project_register_dll fixture dll_target)
  get_property(first GLOBAL PROPERTY PROJECT_REGISTERED_${dll_target})
  if(first)
    add_test(NAME register_${dll_target}_for_${fixture} COMMAND ${CMAKE_COMMAND} -E true)
    set_tests_properties(register_${dll_target}_for_${fixture} PROPERTIES
      FIXTURES_SETUP ${fixture}
      FIXTURES_REQUIRED ${first})
    return()
  endif()
  set_property(GLOBAL PROPERTY PROJECT_REGISTERED_${dll_target} ${fixture})
  add_test(NAME register_${dll_target}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_SYSTEM_DIR}/regsvr32.exe /s $<TARGET_FILE_NAME:${dll_target}>)
  set_tests_properties(register_${dll_target} PROPERTIES
    FIXTURES_SETUP ${fixture}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  project_heap_checked(register_${dll_target})
endfunction()

# A static check of a built module that needs no Wine (objdump): the image format of this
# tree's architecture, exports at their ordinals under their exact names, and resources.
# Runs in ctest under the label "static", also where the tree's programs cannot run.
# Usage: project_pe_check(target EXPORTS Name@ordinal... RESOURCES TYPE[/NAME]...)
find_program(PROJECT_OBJDUMP ${TOOLCHAIN_PREFIX}-objdump REQUIRED)
function(project_pe_check target)
  cmake_parse_arguments(P "" "" "EXPORTS;RESOURCES" ${ARGN})
  set(args)
  foreach(e ${P_EXPORTS})
    list(APPEND args --export ${e})
  endforeach()
  foreach(r ${P_RESOURCES})
    list(APPEND args --resource ${r})
  endforeach()
  add_test(NAME pe_check_${target}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/PeCheck.py
                   --objdump ${PROJECT_OBJDUMP} --arch ${PROJECT_ARCH}
                   --file $<TARGET_FILE:${target}> ${args})
  set_tests_properties(pe_check_${target} PROPERTIES LABELS static)
endfunction()

# A late-bound client of the modules: a VBScript run by the system's script host in this
# tree's prefix, passing when its output starts with "ok".
# Usage: project_vbscript_test(NAME n SCRIPT file.vbs [FIXTURES f...] [ENVIRONMENT var=value...]
#                              [RESOURCE_LOCK lock...])
function(project_vbscript_test)
  cmake_parse_arguments(V "" "NAME;SCRIPT" "FIXTURES;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  get_filename_component(script ${V_SCRIPT} NAME)
  configure_file(${V_SCRIPT} ${CMAKE_BINARY_DIR}/bin/${V_NAME}_${script} COPYONLY)
  add_test(NAME ${V_NAME}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_SYSTEM_DIR}/cscript.exe //nologo ${V_NAME}_${script})
  set_tests_properties(${V_NAME} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PASS_REGULAR_EXPRESSION "^ok"
    TIMEOUT 120)
  project_heap_checked(${V_NAME})
  if(V_FIXTURES)
    set_tests_properties(${V_NAME} PROPERTIES FIXTURES_REQUIRED "${V_FIXTURES}")
  endif()
  if(V_ENVIRONMENT)
    set_tests_properties(${V_NAME} PROPERTIES ENVIRONMENT "${V_ENVIRONMENT}")
  endif()
  if(V_RESOURCE_LOCK)
    set_tests_properties(${V_NAME} PROPERTIES RESOURCE_LOCK "${V_RESOURCE_LOCK}")
  endif()
endfunction()
