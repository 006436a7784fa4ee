# SQLite's amalgamation, taken from a pinned registry package and checked before use.
set(SQLITE_DIR ${CMAKE_BINARY_DIR}/_deps/sqlite)
if(NOT EXISTS ${SQLITE_DIR}/sqlite3.c OR NOT EXISTS ${SQLITE_DIR}/sqlite3.h)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-sqlite.sh ${SQLITE_DIR}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not fetch the SQLite sources")
  endif()
endif()
add_library(sqlite3 STATIC ${SQLITE_DIR}/sqlite3.c)
target_include_directories(sqlite3 PUBLIC ${SQLITE_DIR})
# SQLITE_WIN32_NO_OVERLAPPED: reads and writes place the file pointer first instead of giving
# their offset in an OVERLAPPED. Under Wine an I/O call given an OVERLAPPED costs one more
# request to its server once done (a commit writes ten times); each connection has handles of
# its own, used under its own lock, so the file pointer is never shared.
target_compile_definitions(sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DQS=0 SQLITE_OMIT_DEPRECATED SQLITE_WIN32_NO_OVERLAPPED)
target_compile_options(sqlite3 PRIVATE -O2 -w)
