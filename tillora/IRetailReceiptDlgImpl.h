// IRetailReceiptDlg of the receipt screen's object: the class's own interface, no members.
#pragma once
#include "DialogInterfaceDLG.h"
#include <Tillora.h>

template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
using IRetailReceiptDlgDLG = DialogInterfaceDLG<CoX, XDlg, Interface, piid, plibid>;

template <class CoX, class XDlg, const GUID* plibid>
class ATL_NO_VTABLE IRetailReceiptDlgImpl
    : public IRetailReceiptDlgDLG<CoX, XDlg, IRetailReceiptDlg, &IID_IRetailReceiptDlg, plibid> {
};
