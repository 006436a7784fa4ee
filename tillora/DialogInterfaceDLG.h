// The lower layer of every interface part of Tillora's dialog objects (IDialogDLG,
// ISDNEventsDLG, IGuestViewDLG, IBarcodeClientDLG, IRetailReceiptDlgDLG): the modules'
// interface layer holding the dialog the part forwards to as m_dlg.
#pragma once
#include "InterfacePart.h"

template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
using DialogInterfaceDLG = InterfacePart<Interface, piid, plibid, HeldDialog<XDlg>>;
