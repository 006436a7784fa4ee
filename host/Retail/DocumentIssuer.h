// Issues a sales document once: takes the next number of the preferred series of the
// document's type, stores it with the document marked issued in one transaction, then prints
// the document on the type's printing device when it names one: at once, or inside a caller's
// operation (ShopOperation) once that committed. A failed print leaves the document issued and
// marked for reprinting (column Reprint), and is reported as the call's failure when it
// printed at once. A document issued before is refused (kAlreadyIssued), so one sale never gets two
// numbers.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include <atlbase.h>
#include <atlcom.h>

// The HRESULT of a second Issue of the same document.
constexpr HRESULT kAlreadyIssued = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

class ATL_NO_VTABLE DocumentIssuer : public CComObjectRootEx<CComSingleThreadModel>,
                                     public CComCoClass<DocumentIssuer, &CLSID_DocumentIssuer>,
                                     public IDispatchImpl<_IDocumentIssuer, &IID__IDocumentIssuer, &LIBID_RETAILLib, 1, 0>,
                                     public ISupportErrorInfoImpl<&IID__IDocumentIssuer> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_DocumentIssuer)
    BEGIN_COM_MAP(DocumentIssuer)
        COM_INTERFACE_ENTRY(_IDocumentIssuer)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(Reserved1)() override;
    STDMETHOD(Issue)(IUnknown* document, long option, long* number) override;

private:
    static HRESULT IssueOnce(IUnknown* document, long* number);
    static void MarkNotIssued(IUnknown* document) noexcept;
};
