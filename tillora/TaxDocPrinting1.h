// Prints a closed sales document of the host as a tax document: line by line on its type's
// printing device, which gives the document its number, or as a report through the host's
// report engine, numbered in its type's series. Host failures raise _com_error.
#pragma once
#include "Devices_ptr.h"
#include "Retail_ptr.h"
#include <afxwin.h>

class TaxDocPrinting1 {
public:
    virtual ~TaxDocPrinting1() {}

    // flag chooses the engine's output: Print when set, Preview otherwise (device printing
    // ignores it). True once the document is printed; false when the document is empty, no
    // document type matches it, or its type's device is not found.
    bool Print(_ISalesDocumentPtr document, bool flag);

    // The shop's chosen currency unit, else the last unit of the catalogue, else empty.
    _IItemUnitPtr FindCurrencyUnit();

    // Gives a document without a number the next number of the series, confirmed by reading
    // the series' counter back, and saves the document with it in one operation of the shop;
    // returns the series text. A counter that is not confirmed within five attempts, or a
    // failed save, raises an error, consumes no number and leaves the document as it was.
    CString AssignNumber(_ISalesDocumentPtr document, _IDocumentSeriesPtr series);
};
