/* A recordset for the tests that passes the calls the framework makes on to a real recordset,
   and can misbehave on purpose: close the connection it is opened on, or stay on its row
   with every MoveNext failing. */
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Wraps inner (taking a reference of its own); the result is a new reference. */
IUnknown* ProbeRecordsetCreate(IUnknown* inner);
/* The next Open closes the connection it is given before passing the call on. */
void ProbeRecordsetCloseConnectionOnOpen(IUnknown* probe);
/* From now on the end never comes and every MoveNext fails. */
void ProbeRecordsetStick(IUnknown* probe);
long ProbeRecordsetOpens(IUnknown* probe);
long ProbeRecordsetMoves(IUnknown* probe);

#ifdef __cplusplus
}
#endif
