// A menu's columns, its children through the relationship object once it is stored and in
// memory until then, and its COM methods.
#include "PopUpMenu.h"
#include "Collections.h"
#include <Vistrel_ptr.h>
#include <algorithm>

using namespace host;

namespace {

// Keeps a menu's children in one of two places, chosen by IsStored: in m_waiting before the first
// save, in the relationship object afterwards. OnSaved moves the waiting ones across, and
// GetChildren and FindCommand read through ChildCollection, so they work in both states. Add makes
// sure that a child has a row before it is linked or queued, because a link needs one. Menu types
// arrive as VARIANTs: an empty or null one becomes GUID_NULL, and others must convert to a GUID.
GUID MenuTypeOf(const VARIANT& value)
{
    if (V_VT(&value) == VT_EMPTY || V_VT(&value) == VT_NULL)
        return GUID_NULL;
    return GuidOfVariant(value, L"The menu type");
}

} // namespace

CComPtr<IUnknown> PopUpMenu::FromRow(const FieldValues& row)
{
    CComObject<PopUpMenu>* menu = nullptr;
    HRESULT hr = CComObject<PopUpMenu>::CreateInstance(&menu);
    if (FAILED(hr))
        Fail(hr, L"The menu cannot be made");
    // Holds the first reference before Load, so an exception there destroys the new menu.
    CComPtr<IUnknown> hold(menu->GetUnknown());
    menu->Load(row);
    return hold;
}

_IRelationshipPtr PopUpMenu::Children()
{
    if (m_children == 0) {
        _IRelationshipPtr relationship(CLSID_RelationshipObject, nullptr, CLSCTX_ALL);
        // The smart pointer's constructor throws on other creation errors but leaves itself null
        // on E_NOINTERFACE, which is the case caught here.
        if (relationship == 0)
            Fail(E_NOINTERFACE, L"The persistence component gives no relationship object");
        GUID id;
        ParseGuidText(kCompoundComponents, id);
        relationship->Initialize(kMenuDataSource, BracedValue(id), BracedValue(IID__IComponent),
                                 _IPersistentObjectPtr(static_cast<_IPersistentObject*>(this)));
        // Kept only once Initialize has succeeded; after a failure the next call starts again with
        // a new object.
        m_children = relationship;
    }
    return m_children;
}

_IObjectCollectionPtr PopUpMenu::ChildCollection()
{
    if (IsStored())
        return Children()->GetAll();
    // The waiting children are copied as IUnknown pointers, in the order they were added, because
    // MakeCollection takes that type.
    std::vector<CComPtr<IUnknown>> waiting;
    for (auto& child : m_waiting)
        waiting.emplace_back(child.GetUnknown());
    return host::MakeCollection(waiting);
}

void PopUpMenu::OnSaved(HostDatabase&)
{
    std::vector<_IPersistentObjectPtr> waiting;
    // The swap empties the member before the first link is made, so a later save finds nothing to
    // link again.
    waiting.swap(m_waiting);
    // Add let no child into the list without an IntOID, so each one can be linked here.
    for (auto& child : waiting)
        Children()->Add(child);
}

void PopUpMenu::ReadColumns(const FieldValues& row)
{
    m_menuType = KeyOf(row, L"MenuType", m_menuType);
    m_menuPosition = LongOf(row, L"MenuPosition", m_menuPosition);
    m_resourceID = LongOf(row, L"ResourceID", m_resourceID);
    m_moduleID = KeyOf(row, L"ModuleID", m_moduleID);
}

void PopUpMenu::WriteColumns(FieldValues& row) const
{
    row.Set(L"MenuType", _variant_t(KeyText(m_menuType).c_str()));
    row.Set(L"MenuPosition", _variant_t(m_menuPosition));
    row.Set(L"ResourceID", _variant_t(m_resourceID));
    row.Set(L"ModuleID", _variant_t(KeyText(m_moduleID).c_str()));
}

STDMETHODIMP PopUpMenu::GetChildren(_IObjectCollection** children)
{
    return ComCall(L"PopUpMenu::GetChildren", IID__IComponent, [&] {
        CheckOut(children);
        *children = nullptr;
        PutInterface(children, ChildCollection().GetInterfacePtr());
    });
}

STDMETHODIMP PopUpMenu::Add(_IComponent* child, long* result)
{
    return ComCall(L"PopUpMenu::Add", IID__IComponent, [&] {
        CheckOut(result);
        _IPersistentObjectPtr persistent = _IPersistentObjectPtr::QueryFrom(child);
        // The query leaves a null pointer when the child is not persistent, and such a child could
        // not be linked.
        if (persistent == 0)
            Fail(E_INVALIDARG, L"Only persistent objects can hang under a menu");
        // Two interface pointers to one object can differ in value, so identity is tested with
        // SameObject and not by comparing them.
        if (SameObject(child, GetUnknown()))
            Fail(E_INVALIDARG, L"A menu cannot hang under itself");
        // A link needs the child's row; and a host menu or command keeps what it was given
        // after its last save (a command's dialog class and icon are set after it).
        if (persistent->GetIntOID() == 0 || IsHostRecordClass(persistent->GetClassID()))
            persistent->Save();
        // Save may return without an error and still leave no id, so the id is read again before
        // it is relied on.
        if (persistent->GetIntOID() == 0)
            Fail(E_UNEXPECTED, L"The child could not be saved");
        *result = 0;
        if (IsStored()) {
            *result = Children()->Add(persistent);
            return;
        }
        // Adding a waiting child a second time changes nothing and also returns 0: two calls with
        // one command leave one entry.
        for (auto& waiting : m_waiting)
            if (SameObject(waiting.GetUnknown(), child))
                return;
        // The smart pointer keeps the child alive until OnSaved links it or Remove takes it out.
        m_waiting.push_back(persistent);
    });
}

STDMETHODIMP PopUpMenu::Remove(_IComponent* child, long* result)
{
    return ComCall(L"PopUpMenu::Remove", IID__IComponent, [&] {
        CheckOut(result);
        _IPersistentObjectPtr persistent = _IPersistentObjectPtr::QueryFrom(child);
        if (persistent == 0)
            Fail(E_INVALIDARG, L"Only persistent objects hang under a menu");
        if (IsStored()) {
            *result = Children()->Remove(persistent, 0);
            return;
        }
        // With two children waiting, removing the second gives 0 and leaves one; removing it again
        // gives 1.
        auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                               [&](_IPersistentObjectPtr& w) { return SameObject(w.GetUnknown(), child); });
        *result = it == m_waiting.end() ? 1 : 0;
        // The erase comes last because it invalidates the iterator from which the result is taken.
        if (it != m_waiting.end())
            m_waiting.erase(it);
    });
}

STDMETHODIMP PopUpMenu::GetName(BSTR* name)
{
    return ComCall(L"PopUpMenu::GetName", IID__IComponent, [&] { PutBstr(name, Name()); });
}

STDMETHODIMP PopUpMenu::SetName(BSTR name)
{
    // Qualified because this class's own SetName hides the one of HostRecord.
    return ComCall(L"PopUpMenu::SetName", IID__IComponent, [&] { HostRecord::SetName(FromBstr(name)); });
}

STDMETHODIMP PopUpMenu::GetKind(long* kind)
{
    return ComCall(L"PopUpMenu::GetKind", IID__IComponent, [&] {
        CheckOut(kind);
        *kind = 1; // a popup menu: a node that holds children
    });
}

STDMETHODIMP PopUpMenu::GetMenuType(VARIANT* menuType)
{
    return ComCall(L"PopUpMenu::GetMenuType", IID__IPopUpMenu, [&] {
        CheckOut(menuType);
        *menuType = BracedVariant(m_menuType);
    });
}

STDMETHODIMP PopUpMenu::SetMenuType(VARIANT menuType)
{
    return ComCall(L"PopUpMenu::SetMenuType", IID__IPopUpMenu, [&] {
        // The conversion comes first: a value that is no GUID leaves the old type in place and
        // Touch uncalled.
        m_menuType = MenuTypeOf(menuType);
        Touch();
    });
}

STDMETHODIMP PopUpMenu::FindCommand(BSTR name, _IMenuCommand** command)
{
    return ComCall(L"PopUpMenu::FindCommand", IID__IPopUpMenu, [&] {
        CheckOut(command);
        *command = nullptr;
        // Finding no match is not a failure: the call succeeds and the caller gets null.
        std::wstring wanted = FromBstr(name);
        // Only the menu's direct children are searched, not those of its submenus.
        for (auto& child : host::CollectionItems(ChildCollection())) {
            _IMenuCommandPtr found = _IMenuCommandPtr::QueryFrom(child.GetInterfacePtr());
            // Children that are not commands are passed over, even with the right name. The
            // comparison is exact, and the first match in the collection's order wins.
            if (found != 0 && FromBstr(child->GetName()) == wanted) {
                PutInterface(command, found.GetInterfacePtr());
                return;
            }
        }
    });
}

STDMETHODIMP PopUpMenu::GetMenuPosition(long* position)
{
    return Get(L"PopUpMenu::GetMenuPosition", IID__IPopUpMenu, position, m_menuPosition);
}

STDMETHODIMP PopUpMenu::SetMenuPosition(long position)
{
    return Set(L"PopUpMenu::SetMenuPosition", IID__IPopUpMenu, m_menuPosition, position);
}

STDMETHODIMP PopUpMenu::GetResourceID(long* resourceID)
{
    return Get(L"PopUpMenu::GetResourceID", IID__IPopUpMenu, resourceID, m_resourceID);
}

STDMETHODIMP PopUpMenu::SetResourceID(long resourceID)
{
    return Set(L"PopUpMenu::SetResourceID", IID__IPopUpMenu, m_resourceID, resourceID);
}

// The module id travels as a plain GUID, so it needs no conversion such as the menu type gets.
STDMETHODIMP PopUpMenu::GetModuleID(GUID* moduleID)
{
    return Get(L"PopUpMenu::GetModuleID", IID__IPopUpMenu, moduleID, m_moduleID);
}

STDMETHODIMP PopUpMenu::SetModuleID(GUID moduleID)
{
    return Set(L"PopUpMenu::SetModuleID", IID__IPopUpMenu, m_moduleID, moduleID);
}
