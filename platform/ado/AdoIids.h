// Identities the provider's objects answer besides those of AdoInterfaces.idl: the CLSIDs it
// takes over, and the IIDs under which later type libraries publish the same interfaces
// (same method order; mingw's adoint.h declares both sets).
#pragma once
#include "AdoInterfaces.h"

extern "C" const CLSID CLSID_AdoConnection;   // {00000514-0000-0010-8000-00AA006D2EA4}
extern "C" const CLSID CLSID_AdoRecordset;    // {00000535-0000-0010-8000-00AA006D2EA4}

extern "C" const IID IID_Connection15_v6;
extern "C" const IID IID__Connection_v6;
extern "C" const IID IID_Recordset15_v6;
extern "C" const IID IID_Recordset20_v6;
extern "C" const IID IID_Recordset21_v6;
extern "C" const IID IID__Recordset_v6;
extern "C" const IID IID_Field15;             // a prefix of Field20's method order
extern "C" const IID IID_Field15_v6;
extern "C" const IID IID_Field20_v6;
extern "C" const IID IID_Field_v6;
extern "C" const IID IID_Fields15_v6;
extern "C" const IID IID_Fields20_v6;
extern "C" const IID IID_Fields_v6;
