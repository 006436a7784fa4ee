// One business operation of a caller as one transaction of the shop (shop::ShopTransaction):
// the till opens one for a scan or a key press, so that the receipt it opens, the line it adds
// and what goes with them are stored together or not at all, with one flush. Creating the
// object begins the transaction (waiting for another till's, as any writer does); Commit keeps
// the writes; the last release without Commit rolls them back.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include <atlbase.h>
#include <atlcom.h>
#include <memory>
#include "ShopTransaction.h"

class ATL_NO_VTABLE ShopOperation : public CComObjectRootEx<CComSingleThreadModel>,
                                    public CComCoClass<ShopOperation, &CLSID_ShopOperation>,
                                    public IDispatchImpl<_IShopOperation, &IID__IShopOperation, &LIBID_RETAILLib, 1, 0>,
                                    public ISupportErrorInfoImpl<&IID__IShopOperation> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ShopOperation)
    BEGIN_COM_MAP(ShopOperation)
        COM_INTERFACE_ENTRY(_IShopOperation)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct();
    // Runs inside Release, a COM frame: the rollback lets nothing out.
    void FinalRelease() noexcept { m_writes.reset(); }

    STDMETHOD(Commit)() override;

private:
    std::unique_ptr<shop::ShopTransaction> m_writes;
};
