// The GUIDs declared in AdoIids.h.
#include "AdoIids.h"

// Defines the class and interface ids through one macro that varies the first 32 bits over a
// common tail. The value 0x00000514 gives {00000514-0000-0010-8000-00AA006D2EA4}. The extern "C"
// matters, since a namespace-scope const would otherwise be local to this unit.
#define ADO_GUID(name, first) \
    extern "C" const GUID name = {first, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}}

ADO_GUID(CLSID_AdoConnection, 0x00000514);
ADO_GUID(CLSID_AdoRecordset, 0x00000535);
ADO_GUID(IID_Connection15_v6, 0x00001515);
ADO_GUID(IID__Connection_v6, 0x00001550);
ADO_GUID(IID_Recordset15_v6, 0x0000150E);
ADO_GUID(IID_Recordset20_v6, 0x0000154F);
ADO_GUID(IID_Recordset21_v6, 0x00001555);
ADO_GUID(IID__Recordset_v6, 0x00001556);
ADO_GUID(IID_Field15, 0x00000505);
ADO_GUID(IID_Field15_v6, 0x00001505);
ADO_GUID(IID_Field20_v6, 0x0000154C);
ADO_GUID(IID_Field_v6, 0x00001569);
ADO_GUID(IID_Fields15_v6, 0x00001506);
ADO_GUID(IID_Fields20_v6, 0x0000154D);
ADO_GUID(IID_Fields_v6, 0x00001564);
#undef ADO_GUID
