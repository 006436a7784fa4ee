// The one exit through which every COM method of the modules turns a failure into its result.
// The method body runs in a try block; a caught COM error becomes its HRESULT with its error
// object installed as the thread's error info (its GUID set to the method's interface when it has
// none); any other exception becomes an HRESULT of the thread's last Win32 error:
//
//   STDMETHODIMP CoFoo::Bar()
//   {
//       try {
//           ...
//           return S_OK;
//       }
//       REPORT_COM_ERRORS(__uuidof(_IFoo))
//   }
#pragma once

#include <windows.h>
#include <comdef.h>

// error: the caught COM error, or NULL for an exception of any other kind.
HRESULT ReportComError(const _com_error* error, REFIID iid);

#define REPORT_COM_ERRORS(iid)                                                                     \
    catch (const _com_error& comError_) { return ReportComError(&comError_, iid); }               \
    catch (...) { return ReportComError(NULL, iid); }
