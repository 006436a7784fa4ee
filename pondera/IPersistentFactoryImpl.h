// _IPersistentFactory of a station factory: every method forwards to the factory's manager.
#pragma once
#include "AdoPersistentObj.h"
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

// Exposes the store side of an AdoPersistentObj manager: its cache, tables, texts and the making
// of objects from field bags. Results leave by three routes: numbers are assigned directly,
// strings and objects go through OutString and OutObject, and VARIANTs are filled by OutVariant.
// The held manager must be set before the first call.
class IPersistentFactoryImpl
    : public InterfacePart<_IPersistentFactory, &IID__IPersistentFactory, &LIBID_DURVANCELib, HeldManager<AdoPersistentObj>> {
public:
    STDMETHOD(Uncache)(long intOID)
    {
        return Call([&] { m_manager->Uncache(intOID); });
    }
    STDMETHOD(Update)(_IPersistentObject* object, long* result)
    {
        return Call([&] { *result = m_manager->Update(_IPersistentObjectPtr(object)); }, result);
    }
    STDMETHOD(GetSourceGUID)(long sourceID, VARIANT* guid)
    {
        return Call([&] { OutVariant(guid, m_manager->GetSourceGUID(sourceID)); }, guid);
    }
    STDMETHOD(SupportsInterface)(VARIANT iid, long* supported)
    {
        // The manager's answer travels in *supported, apart from the HRESULT, so callers have to
        // check both.
        return Call([&] { *supported = m_manager->SupportsInterface(_variant_t(iid)); }, supported);
    }
    STDMETHOD(SetupTables)()
    {
        return Call([&] { m_manager->SetupTables(); });
    }
    STDMETHOD(GetSelectAllText)(BSTR* text)
    {
        return Call([&] { *text = OutString(m_manager->GetSelectAllText()); }, text);
    }
    STDMETHOD(GetClassID)(VARIANT* clsid)
    {
        return Call([&] { OutVariant(clsid, m_manager->GetClassID()); }, clsid);
    }
    STDMETHOD(GetText)(BSTR* text)
    {
        return Call([&] { *text = OutString(m_manager->GetText()); }, text);
    }
    STDMETHOD(SetText)(BSTR text)
    {
        return Call([&] { m_manager->SetText(_bstr_t(text)); });
    }
    STDMETHOD(CreateFromFields)(_IFieldBag* bag, _IPersistentObject** object)
    {
        return Call([&] { *object = OutObject<_IPersistentObject>(m_manager->CreateFromFields(_IFieldBagPtr(bag))); },
                    object);
    }
    STDMETHOD(GetExtension)(IUnknown** extension)
    {
        // Assigned without OutObject, unlike the object in CreateFromFields. A COM caller releases
        // the pointer it receives, so the reference for it has to come with the manager's return
        // value.
        return Call([&] { *extension = m_manager->GetExtension(); }, extension);
    }
};
