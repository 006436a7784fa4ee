// A command's columns and its COM methods; as a leaf it has no children and takes none.
#include "MenuCommand.h"
#include "Collections.h"

using namespace host;

// Moves a command's state between its fields, its table row and its COM callers. FromRow makes the
// object and gives the row to Load; ReadColumns and WriteColumns translate the six columns that
// are the command's own, and must agree on their names. The plain getters and setters hand the
// field, the method name and the interface id to the shared Get and Set helpers. The tree methods
// answer for a node without children: an empty collection, and 1 from both Add and Remove.
CComPtr<IUnknown> MenuCommand::FromRow(const FieldValues& row)
{
    CComObject<MenuCommand>* command = nullptr;
    HRESULT hr = CComObject<MenuCommand>::CreateInstance(&command);
    // Fail has to leave the function here, because the next statement uses the pointer.
    if (FAILED(hr))
        Fail(hr, L"The command cannot be made");
    // CreateInstance returns an object with a reference count of zero, so this takes the first
    // reference. It comes before Load: if Load throws, the holder's release destroys the
    // half-filled object.
    CComPtr<IUnknown> hold(command->GetUnknown());
    command->Load(row);
    return hold;
}

void MenuCommand::ReadColumns(const FieldValues& row)
{
    // Each read also passes the field's present value. A field bag delivers just the columns
    // listed in the record's table, so a name read here must be listed there too.
    m_commandType = LongOf(row, L"CommandType", m_commandType);
    m_menuPosition = LongOf(row, L"MenuPosition", m_menuPosition);
    m_resourceID = LongOf(row, L"ResourceID", m_resourceID);
    m_commandID = KeyOf(row, L"CommandID", m_commandID);
    m_dialogClsid = KeyOf(row, L"DialogCLSID", m_dialogClsid);
    m_iconID = LongOf(row, L"IconID", m_iconID);
}

void MenuCommand::WriteColumns(FieldValues& row) const
{
    row.Set(L"CommandType", _variant_t(m_commandType));
    row.Set(L"MenuPosition", _variant_t(m_menuPosition));
    row.Set(L"ResourceID", _variant_t(m_resourceID));
    // The two GUIDs are stored as key text, the other four columns as numbers. The text is a
    // temporary, but _variant_t copies it into a BSTR of its own before the temporary goes.
    row.Set(L"CommandID", _variant_t(KeyText(m_commandID).c_str()));
    row.Set(L"DialogCLSID", _variant_t(KeyText(m_dialogClsid).c_str()));
    row.Set(L"IconID", _variant_t(m_iconID));
}

STDMETHODIMP MenuCommand::GetCommandType(long* commandType)
{
    return Get(L"MenuCommand::GetCommandType", IID__IMenuCommand, commandType, m_commandType);
}

STDMETHODIMP MenuCommand::SetCommandType(long commandType)
{
    return Set(L"MenuCommand::SetCommandType", IID__IMenuCommand, m_commandType, commandType);
}

STDMETHODIMP MenuCommand::GetMenuPosition(long* position)
{
    return Get(L"MenuCommand::GetMenuPosition", IID__IMenuCommand, position, m_menuPosition);
}

STDMETHODIMP MenuCommand::SetMenuPosition(long position)
{
    return Set(L"MenuCommand::SetMenuPosition", IID__IMenuCommand, m_menuPosition, position);
}

STDMETHODIMP MenuCommand::GetResourceID(long* resourceID)
{
    return Get(L"MenuCommand::GetResourceID", IID__IMenuCommand, resourceID, m_resourceID);
}

STDMETHODIMP MenuCommand::SetResourceID(long resourceID)
{
    return Set(L"MenuCommand::SetResourceID", IID__IMenuCommand, m_resourceID, resourceID);
}

STDMETHODIMP MenuCommand::GetCommandID(GUID* commandID)
{
    return Get(L"MenuCommand::GetCommandID", IID__IMenuCommand, commandID, m_commandID);
}

STDMETHODIMP MenuCommand::SetCommandID(GUID commandID)
{
    return Set(L"MenuCommand::SetCommandID", IID__IMenuCommand, m_commandID, commandID);
}

STDMETHODIMP MenuCommand::Reserved1()
{
    // The interface demands an implementation of this slot, so the body does nothing but report
    // through NotImplemented.
    return ComCall(L"MenuCommand::Reserved1", IID__IDialogCommand, [] { NotImplemented(); });
}

STDMETHODIMP MenuCommand::Reserved2()
{
    return ComCall(L"MenuCommand::Reserved2", IID__IDialogCommand, [] { NotImplemented(); });
}

STDMETHODIMP MenuCommand::GetDialogCLSID(GUID* dialogClsid)
{
    return Get(L"MenuCommand::GetDialogCLSID", IID__IDialogCommand, dialogClsid, m_dialogClsid);
}

STDMETHODIMP MenuCommand::SetDialogCLSID(GUID dialogClsid)
{
    return Set(L"MenuCommand::SetDialogCLSID", IID__IDialogCommand, m_dialogClsid, dialogClsid);
}

STDMETHODIMP MenuCommand::GetIconID(long* iconID)
{
    return Get(L"MenuCommand::GetIconID", IID__IDialogCommand, iconID, m_iconID);
}

STDMETHODIMP MenuCommand::SetIconID(long iconID)
{
    return Set(L"MenuCommand::SetIconID", IID__IDialogCommand, m_iconID, iconID);
}

STDMETHODIMP MenuCommand::GetChildren(_IObjectCollection** children)
{
    return ComCall(L"MenuCommand::GetChildren", IID__IComponent, [&] {
        // The out pointer is checked before null is written through it.
        CheckOut(children);
        *children = nullptr;
        // The collection is a temporary that ends with this statement, so the caller's reference
        // has to be taken within it.
        PutInterface(children, host::MakeCollection({}).GetInterfacePtr()); // a command has none
    });
}

STDMETHODIMP MenuCommand::Add(_IComponent*, long* result)
{
    return Get(L"MenuCommand::Add", IID__IComponent, result, 1L); // 1: not added, a leaf
}

STDMETHODIMP MenuCommand::Remove(_IComponent*, long* result)
{
    // The same 1 that a menu gives for a child that is not in its waiting list; the argument is
    // not looked at.
    return Get(L"MenuCommand::Remove", IID__IComponent, result, 1L);
}

STDMETHODIMP MenuCommand::GetName(BSTR* name)
{
    return ComCall(L"MenuCommand::GetName", IID__IComponent, [&] { PutBstr(name, Name()); });
}

STDMETHODIMP MenuCommand::SetName(BSTR name)
{
    // The qualification is needed: the SetName of this class hides the one of HostRecord, and it
    // takes a BSTR.
    return ComCall(L"MenuCommand::SetName", IID__IComponent, [&] { HostRecord::SetName(FromBstr(name)); });
}

STDMETHODIMP MenuCommand::GetKind(long* kind)
{
    // 0 marks a leaf; PopUpMenu answers 1.
    return Get(L"MenuCommand::GetKind", IID__IComponent, kind, 0L);
}
