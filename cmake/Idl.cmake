# Interface definitions compiled with widl: a C/C++ header, the GUID definitions and a
# type library, plus <base>_ptr.h with the holder wrappers of every interface (WrapperGen.py).
# Usage: project_idl(NAME name IDL file.idl [INCLUDES dir...] [DEPENDS file...] [IMPORTS name...])
# IMPORTS names earlier project_idl libraries whose IDL this one imports and whose type library
# it importlibs: they are built first and linked, and TlbImportRefs.py makes this type library
# refer to their interfaces instead of the copies widl makes of those a coclass lists.
# Gives ${NAME}_TLB and the interface library idl_${NAME} (headers + GUIDs).
find_program(WIDL ${TOOLCHAIN_PREFIX}-widl REQUIRED)
set(WRAPPER_GEN ${CMAKE_CURRENT_LIST_DIR}/WrapperGen.py)
get_filename_component(HOLDER_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../common ABSOLUTE)
set(WINE_IDL_DIR /usr/include/wine/wine/windows CACHE PATH "Wine's IDL files")
# Type libraries and headers are made for the architecture of the build (win32 or win64 layout).
if(PROJECT_ARCH STREQUAL "x86_64")
  set(WIDL_TARGET --win64)
  set(WINE_TLB_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH "Where stdole2.tlb is")
else()
  set(WIDL_TARGET --win32)
  set(WINE_TLB_DIR /usr/lib/i386-linux-gnu/wine/i386-windows CACHE PATH "Where stdole2.tlb is")
endif()
set(TLB_IMPORT_REFS ${CMAKE_CURRENT_LIST_DIR}/TlbImportRefs.py)
set(IDL_OUT_DIR ${CMAKE_BINARY_DIR}/idl)
file(MAKE_DIRECTORY ${IDL_OUT_DIR})

function(project_idl)
  cmake_parse_arguments(I "" "NAME;IDL" "INCLUDES;DEPENDS;IMPORTS" ${ARGN})
  get_filename_component(idl ${I_IDL} ABSOLUTE)
  get_filename_component(base ${idl} NAME_WE)
  set(incs -I${WINE_IDL_DIR} -I${IDL_OUT_DIR})
  foreach(d ${I_INCLUDES})
    list(APPEND incs -I${d})
  endforeach()
  set(t ${IDL_OUT_DIR}/${base}.tlb)
  set(deps ${I_DEPENDS})
  set(import_tlbs)
  foreach(lib ${I_IMPORTS})
    get_target_property(lib_idl idl_${lib} IDL_FILE)
    get_target_property(lib_tlb idl_${lib} IDL_TLB)
    get_filename_component(lib_dir ${lib_idl} DIRECTORY)
    list(APPEND incs -I${lib_dir})
    list(APPEND deps ${lib_idl} ${lib_tlb})
    list(APPEND import_tlbs ${lib_tlb})
  endforeach()
  # importlib() searches these: stdole2.tlb and the libraries built here.
  set(libdirs -L${WINE_TLB_DIR} -L${IDL_OUT_DIR})
  set(compile_tlb ${WIDL} ${WIDL_TARGET} ${incs} ${libdirs} -t -T ${t} ${idl})
  if(import_tlbs)
    # The script runs widl itself: it knows which of widl's warnings are about the copies it
    # redirects (CONTRIBUTING.md, "Type libraries that import").
    set(compile_tlb ${Python3_EXECUTABLE} ${TLB_IMPORT_REFS} ${t} ${import_tlbs} -- ${compile_tlb})
  endif()
  set(h ${IDL_OUT_DIR}/${base}.h)
  set(c ${IDL_OUT_DIR}/${base}_i.c)
  set(p ${IDL_OUT_DIR}/${base}_ptr.h)
  add_custom_command(
    OUTPUT ${h} ${c}
    COMMAND ${WIDL} ${WIDL_TARGET} ${incs} ${libdirs} -h -H ${h} -u -U ${c} ${idl}
    DEPENDS ${idl} ${deps} VERBATIM)
  add_custom_command(
    OUTPUT ${t}
    COMMAND ${compile_tlb}
    DEPENDS ${idl} ${deps} ${TLB_IMPORT_REFS} VERBATIM)
  add_custom_command(
    OUTPUT ${p}
    COMMAND ${Python3_EXECUTABLE} ${WRAPPER_GEN} ${idl} -o ${p} ${incs} --system ${WINE_IDL_DIR}
    DEPENDS ${idl} ${deps} ${WRAPPER_GEN} VERBATIM)
  add_library(idl_${I_NAME} STATIC ${c} ${h} ${t} ${p})
  # The wrappers need the holder (common/) and the COM support routines.
  target_include_directories(idl_${I_NAME} PUBLIC ${IDL_OUT_DIR} ${HOLDER_INCLUDE_DIR})
  target_link_libraries(idl_${I_NAME} PUBLIC comsupport)
  target_compile_options(idl_${I_NAME} PRIVATE -w)
  # The GUID definitions need GUID alone; rpc.h would otherwise bring all of windows.h.
  target_compile_definitions(idl_${I_NAME} PRIVATE WIN32_LEAN_AND_MEAN)
  set_target_properties(idl_${I_NAME} PROPERTIES IDL_FILE ${idl} IDL_TLB ${t})
  foreach(lib ${I_IMPORTS})
    target_link_libraries(idl_${I_NAME} PUBLIC idl_${lib})
    add_dependencies(idl_${I_NAME} idl_${lib})
  endforeach()
  set(${I_NAME}_TLB ${t} PARENT_SCOPE)
endfunction()
