// Columns MenuType, MenuPosition, ResourceID and ModuleID; the children in position order.
#include "PersistentPopUpMenu.h"
#include "GuidVariant.h"
#include "HostClasses.h"
#include "SqlLiteral.h"
#include "PonderaResource.h"
#include <afxwin.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A child's place in its menu; -1 for a child that is neither a command nor a menu.
long MenuPositionOf(IUnknown* child)
{
    _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(child);
    if (command != 0)
        return command->GetMenuPosition();
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(child);
    if (menu != 0)
        return menu->GetMenuPosition();
    return -1;
}

} // namespace

PersistentPopUpMenu::PersistentPopUpMenu()
    : m_moduleID(GUID_NULL), m_resourceID(0), m_menuPosition(0)
{
}

PersistentPopUpMenu::~PersistentPopUpMenu() {}

void PersistentPopUpMenu::OnPersisted()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString dataSource;
    dataSource.LoadString(IDS_MENUDATA);
    Init(_IPersistentObjectPtr::QueryFrom(GetOwnerUnknown()), _bstr_t(static_cast<LPCSTR>(dataSource)),
         false);
}

// No handler here: a value that does not convert (SQL NULL) fails the load with a COM error.
long PersistentPopUpMenu::ReadFields(_IFieldBagPtr bag)
{
    SharePersistObj::ReadFields(bag);
    m_menuType = _variant_t(GuidVariant(GuidVariant::KeyToGuid(bag->GetField(_bstr_t("MenuType")))));
    m_menuPosition = static_cast<long>(bag->GetField(_bstr_t("MenuPosition")));
    m_resourceID = static_cast<long>(bag->GetField(_bstr_t("ResourceID")));
    m_moduleID = GuidVariant::KeyToGuid(bag->GetField(_bstr_t("ModuleID")));
    return 0;
}

long PersistentPopUpMenu::WriteFields(_IFieldBagPtr bag)
{
    SharePersistObj::WriteFields(bag);
    // The menu type may be held as braced text or as a bare key; both give the key.
    bag->SetField(_bstr_t("MenuType"), _variant_t(GuidVariant(static_cast<const VARIANT&>(m_menuType)).ToKeyString()));
    bag->SetField(_bstr_t("MenuPosition"), _variant_t(m_menuPosition, VT_I4));
    bag->SetField(_bstr_t("ResourceID"), _variant_t(m_resourceID, VT_I4));
    bag->SetField(_bstr_t("ModuleID"), _variant_t(GuidVariant(m_moduleID).ToKeyString()));
    return 0;
}

long PersistentPopUpMenu::AddChild(_IComponentPtr child)
{
    _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(child.GetInterfacePtr());
    return Get()->Add(object);
}

long PersistentPopUpMenu::RemoveChild(_IComponentPtr child)
{
    _CollectionBuilderHolder ordered = OrderChildren();
    _CollectionBuilderHolder remaining(HostClass::Collection, nullptr, CLSCTX_ALL);
    IUnknown* removed = child.GetUnknown();
    const long count = ordered->GetCount();
    for (long i = 1; i <= count; ++i) {
        _IPersistentStatePtr item = _IPersistentStatePtr::QueryFrom(ordered->Item(i));
        _IComponentPtr component = _IComponentPtr::QueryFrom(item.GetInterfacePtr());
        if (component.GetUnknown() != removed)
            remaining->Add(item);
    }
    m_ordered = remaining;
    return 0;
}

_IMenuCommandPtr PersistentPopUpMenu::FindCommand(_bstr_t name)
{
    std::wstring literal;
    const wchar_t* text = name.length() ? static_cast<const wchar_t*>(name) : L"";
    if (!QuoteSqlText(text, name.length(), literal))
        _com_issue_error(E_INVALIDARG);
    const std::wstring filter = L"WHERE (Name = " + literal + L")";
    _IObjectCollectionPtr found = Get()->Select(_bstr_t(filter.c_str()));
    return _IMenuCommandPtr::QueryFrom(found->Item(1));
}

// A stable sort by position gives each position's children in their collection order, as
// one pass per position value would, without a pass for every number up to the largest.
_CollectionBuilderHolder PersistentPopUpMenu::OrderChildren()
{
    if (m_ordered == 0) {
        _CollectionBuilderHolder ordered(HostClass::Collection, nullptr, CLSCTX_ALL);
        _IObjectCollectionPtr children = ComponentChildren::GetChildren();
        std::vector<std::pair<long, _IPersistentStatePtr>> placed;
        const long count = children->GetCount();
        for (long i = 1; i <= count; ++i) {
            _IComponentPtr child = _IComponentPtr::QueryFrom(children->Item(i));
            const long position = MenuPositionOf(child.GetInterfacePtr());
            if (position >= 0)
                placed.emplace_back(position, _IPersistentStatePtr::QueryFrom(child.GetInterfacePtr()));
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& child : placed)
            ordered->Add(child.second);
        m_ordered = ordered;
    }
    return m_ordered;
}
