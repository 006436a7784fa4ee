// A command of the host's menu tree: a leaf that opens a dialog COM class. Its command id
// is the GUID by whose key the command is found again.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Tessery.h>
#include <Vistrel.h>
#include <VistrelRegistrar.h>
#include "PersistentParts.h"

// Joins three parts into one COM object: the ATL bases, PersistentParts for the two persistence
// interfaces, and HostRecord for the row behind them. PersistentParts casts itself to this class
// to reach HostRecord, so both must stay bases. The single-thread model leaves the reference count
// without interlocking, so calls have to stay in the object's apartment. Three dual interfaces and
// the two of PersistentParts each bring an IDispatch, and the COM map picks the one of
// _IComponent.
class ATL_NO_VTABLE MenuCommand
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<MenuCommand, &CLSID_MenuCommand>,
      public ISupportErrorInfoImpl<&IID__IMenuCommand, &IID__IDialogCommand, &IID__IComponent,
                                   &IID__IPersistentObject, &IID__IPersistentState>,
      public IDispatchImpl<_IMenuCommand, &IID__IMenuCommand, &LIBID_VISTRELLib, 1, 0>,
      public IDispatchImpl<_IDialogCommand, &IID__IDialogCommand, &LIBID_VISTRELLib, 1, 0>,
      public IDispatchImpl<_IComponent, &IID__IComponent, &LIBID_TESSERYLib, 1, 0>,
      public PersistentParts<MenuCommand, &CLSID_MenuCommand>,
      public HostRecord {
public:
    // PersistentParts puts this before its method names, as in "MenuCommand::Save", and needs it
    // public.
    static constexpr const wchar_t* kClassName = L"MenuCommand";

    MenuCommand() : HostRecord(CommandTable()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_MenuCommand)

    BEGIN_COM_MAP(MenuCommand)
        COM_INTERFACE_ENTRY(_IMenuCommand)
        COM_INTERFACE_ENTRY(_IDialogCommand)
        COM_INTERFACE_ENTRY(_IComponent)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IComponent)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A command loaded from its row, with the caller's reference.
    static CComPtr<IUnknown> FromRow(const host::FieldValues& row);

    // _IMenuCommand
    STDMETHOD(GetCommandType)(long* commandType) override;
    STDMETHOD(SetCommandType)(long commandType) override;
    STDMETHOD(GetMenuPosition)(long* position) override;
    STDMETHOD(SetMenuPosition)(long position) override;
    STDMETHOD(GetResourceID)(long* resourceID) override;
    STDMETHOD(SetResourceID)(long resourceID) override;
    STDMETHOD(GetCommandID)(GUID* commandID) override;
    STDMETHOD(SetCommandID)(GUID commandID) override;
    // _IDialogCommand
    STDMETHOD(Reserved1)() override;
    // Without a parameter this is a different method from the Reserved2(long*) of PersistentParts,
    // so neither overrides the other.
    STDMETHOD(Reserved2)() override;
    STDMETHOD(GetDialogCLSID)(GUID* dialogClsid) override;
    STDMETHOD(SetDialogCLSID)(GUID dialogClsid) override;
    STDMETHOD(GetIconID)(long* iconID) override;
    STDMETHOD(SetIconID)(long iconID) override;
    // _IComponent (GetName and SetName answer _IPersistentObject too)
    STDMETHOD(GetChildren)(_IObjectCollection** children) override;
    STDMETHOD(Add)(_IComponent* child, long* result) override;
    STDMETHOD(Remove)(_IComponent* child, long* result) override;
    STDMETHOD(GetName)(BSTR* name) override;
    STDMETHOD(SetName)(BSTR name) override;
    STDMETHOD(GetKind)(long* kind) override;

protected:
    // A new column needs a line in both of these and an entry in CommandTable, from which the
    // field bag methods take their column names.
    void ReadColumns(const host::FieldValues& row) override;
    void WriteColumns(host::FieldValues& row) const override;

private:
    long m_commandType = 0;
    long m_menuPosition = 0;
    long m_resourceID = 0;
    // GUID_NULL stands for an id not yet set; both GUIDs go to the row as key text.
    GUID m_commandID = GUID_NULL;
    GUID m_dialogClsid = GUID_NULL;
    long m_iconID = 0;
};
