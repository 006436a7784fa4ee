// The report engine: collects the objects and collections of one report under GUID keys,
// with their links, and prints the report as text into the shop's folder
// (<folder of the main database>\Reports\<printer> <n>.txt), journaling the file. A test
// switch "ReportEngine::Print" makes the printer fail (ShopSwitches.h).
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopObject.h"
#include <atlbase.h>
#include <atlcom.h>
#include <string>
#include <vector>

const shop::ShopTable& ReportNoteTable();

// An object of the report's own (a heading or note), named through _IPersistentObject.
class ATL_NO_VTABLE ReportNote
    : public shop::ShopObject<ReportNote, _IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, &CLSID_ReportNote>,
      public ISupportErrorInfoImpl<&IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"ReportNote";
    static const shop::ShopTable& Table() { return ReportNoteTable(); }
    ReportNote() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_ReportNote)
    BEGIN_COM_MAP(ReportNote)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IPersistentObject)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()
};

// The item of an object handed to the engine: Prepare takes its field values (the field bag
// the caller filled) into the report.
class ATL_NO_VTABLE ReportItem : public CComObjectRootEx<CComSingleThreadModel>,
                                 public IDispatchImpl<_IReportItem, &IID__IReportItem, &LIBID_RETAILLib, 1, 0>,
                                 public IDispatchImpl<_IFieldBag, &IID__IFieldBag, &LIBID_DURVANCELib, 1, 0>,
                                 public ISupportErrorInfoImpl<&IID__IReportItem, &IID__IFieldBag> {
public:
    BEGIN_COM_MAP(ReportItem)
        COM_INTERFACE_ENTRY(_IReportItem)
        COM_INTERFACE_ENTRY(_IFieldBag)
        COM_INTERFACE_ENTRY2(IDispatch, _IReportItem)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    CComPtr<IUnknown> m_object;
    host::FieldValues m_fields;
    bool m_prepared = false;

    STDMETHOD(GetObject)(IUnknown** object) override;
    STDMETHOD(Prepare)() override;
    STDMETHOD(SetField)(BSTR column, VARIANT value) override;
    STDMETHOD(GetField)(BSTR column, VARIANT* value) override;
    STDMETHOD(Reserved3)() override;
    STDMETHOD(Reserved4)() override;
    STDMETHOD(Reserved5)() override;
};

class ATL_NO_VTABLE ReportEngine : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<ReportEngine, &CLSID_ReportEngine>,
                                   public IDispatchImpl<_IReportEngine, &IID__IReportEngine, &LIBID_RETAILLib, 1, 0>,
                                   public ISupportErrorInfoImpl<&IID__IReportEngine> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ReportEngine)
    BEGIN_COM_MAP(ReportEngine)
        COM_INTERFACE_ENTRY(_IReportEngine)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(Print)(BSTR printer) override;
    STDMETHOD(Preview)(BSTR printer) override;
    STDMETHOD(Reserved3)() override;
    STDMETHOD(AddCollection)(GUID key, _IObjectCollection* collection) override;
    STDMETHOD(Reserved5)() override;
    STDMETHOD(AddObject)(GUID key, IUnknown* object, long option, IUnknown** item) override;
    STDMETHOD(AddRelation)(GUID key, IUnknown* object, _IObjectCollection* collection, long option) override;
    STDMETHOD(Link)(GUID key, IUnknown* first, IUnknown* second) override;
    STDMETHOD(Reserved9)() override;
    STDMETHOD(Reserved10)() override;
    STDMETHOD(Reserved11)() override;
    STDMETHOD(Reserved12)() override;
    STDMETHOD(GetText)(BSTR* text) override;
    STDMETHOD(SetText)(BSTR text) override;

private:
    HRESULT Output(const wchar_t* where, BSTR printer);
    std::wstring Describe(IUnknown* object);
    std::vector<std::wstring> m_lines;  // the report as it builds up
    std::vector<CComPtr<ReportItem>> m_items;
    std::wstring m_text;
};
