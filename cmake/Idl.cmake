# Interface definitions compiled with widl: a C/C++ header, the GUID definitions and a
# type library. Usage: project_idl(NAME name IDL file.idl [INCLUDES dir...])
# Gives ${NAME}_HEADER_DIR and the interface library idl_${NAME} (headers + GUIDs).
find_program(WIDL i686-w64-mingw32-widl REQUIRED)
set(WINE_IDL_DIR /usr/include/wine/wine/windows CACHE PATH "Wine's IDL files")
set(IDL_OUT_DIR ${CMAKE_BINARY_DIR}/idl)
file(MAKE_DIRECTORY ${IDL_OUT_DIR})

function(project_idl)
  cmake_parse_arguments(I "" "NAME;IDL" "INCLUDES;DEPENDS" ${ARGN})
  get_filename_component(idl ${I_IDL} ABSOLUTE)
  get_filename_component(base ${idl} NAME_WE)
  set(incs -I${WINE_IDL_DIR} -I${IDL_OUT_DIR})
  foreach(d ${I_INCLUDES})
    list(APPEND incs -I${d})
  endforeach()
  set(h ${IDL_OUT_DIR}/${base}.h)
  set(c ${IDL_OUT_DIR}/${base}_i.c)
  set(t ${IDL_OUT_DIR}/${base}.tlb)
  add_custom_command(
    OUTPUT ${h} ${c}
    COMMAND ${WIDL} --win32 ${incs} -h -H ${h} -u -U ${c} ${idl}
    DEPENDS ${idl} ${I_DEPENDS} VERBATIM)
  add_custom_command(
    OUTPUT ${t}
    COMMAND ${WIDL} --win32 ${incs} -t -T ${t} ${idl}
    DEPENDS ${idl} ${I_DEPENDS} VERBATIM)
  add_library(idl_${I_NAME} STATIC ${c} ${h} ${t})
  target_include_directories(idl_${I_NAME} PUBLIC ${IDL_OUT_DIR})
  target_compile_options(idl_${I_NAME} PRIVATE -w)
  set(${I_NAME}_TLB ${t} PARENT_SCOPE)
endfunction()
