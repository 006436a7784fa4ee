// The objects of the selected rows, as _IItemCollection hands them out: counted from 1 with
// 16-bit indices; an index outside the list gives no object and no error.
#pragma once

#include <atlbase.h>
#include <atlcom.h>

#include "Controls.h"

#include <vector>

class ATL_NO_VTABLE SelectionList
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<_IItemCollection, &IID__IItemCollection, &LIBID_RETAILLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__IItemCollection> {
public:
    BEGIN_COM_MAP(SelectionList)
        COM_INTERFACE_ENTRY(_IItemCollection)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static CComPtr<_IItemCollection> Make(const std::vector<CComPtr<IUnknown>>& objects);

    STDMETHOD(Item)(short index, IUnknown** item) override;
    STDMETHOD(Reserved2)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved3)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved4)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved5)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved6)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved7)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved8)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved10)() override { return E_NOTIMPL; }
    STDMETHOD(GetCount)(short* count) override;

private:
    std::vector<CComPtr<IUnknown>> m_objects;
};
