// A query text that combines with the text of a source query: a statement and a filter
// (a WHERE or ORDER BY clause) in either of the two make one statement, the statement first.
// The persistence framework gives its SELECT-all text a filter query as source this way.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include <string>

class ATL_NO_VTABLE QueryObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<QueryObject, &CLSID_QueryObject>,
      public ISupportErrorInfoImpl<&IID__IQuery, &IID__IQueryText>,
      public IDispatchImpl<_IQueryText, &IID__IQueryText, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_QueryObject)

    BEGIN_COM_MAP(QueryObject)
        COM_INTERFACE_ENTRY(_IQueryText)
        COM_INTERFACE_ENTRY(_IQuery)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // _IQuery
    STDMETHOD(SetSource)(_IQuery* sourceQuery) override;
    STDMETHOD(Reserved2)() override;
    STDMETHOD(GetText)(BSTR* text) override;
    // _IQueryText
    STDMETHOD(SetText)(BSTR text) override;

private:
    std::wstring m_text;
    CComPtr<_IQuery> m_source;
};
