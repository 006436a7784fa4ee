// The customer (party) of a sales document and its addresses; the selected address is the
// one a printed document shows.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// Links parties and addresses by id: an address row carries the IntOID of its party in PartyID,
// and the party holds no list of its own. Party::AddAddress writes that id and Party::GetAddresses
// selects by it, so the two must agree on the column. A party therefore has to be stored before an
// address can point to it.
class ATL_NO_VTABLE PartyAddress
    : public shop::ShopObject<PartyAddress, _IPartyAddress, &IID__IPartyAddress, &LIBID_RETAILLib, &CLSID_PartyAddress>,
      public ISupportErrorInfoImpl<&IID__IPartyAddress, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"PartyAddress";
    static const shop::ShopTable& Table() { return retail::PartyAddressTable(); }
    PartyAddress() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_PartyAddress)
    BEGIN_COM_MAP(PartyAddress)
        COM_INTERFACE_ENTRY(_IPartyAddress)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IPartyAddress)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IPartyAddress)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    SHOP_RESERVED(Reserved11, IID__IPartyAddress)
    SHOP_RESERVED(Reserved12, IID__IPartyAddress)
    SHOP_RESERVED(Reserved13, IID__IPartyAddress)
    SHOP_RESERVED(Reserved14, IID__IPartyAddress)
    SHOP_RESERVED(Reserved15, IID__IPartyAddress)
    SHOP_SET_TEXT(SetTown, IID__IPartyAddress, L"Town")
    SHOP_GET_TEXT(GetTown, IID__IPartyAddress, L"Town")
    SHOP_SET_LONG(SetSelected, IID__IPartyAddress, L"Selected")
    SHOP_GET_LONG(GetSelected, IID__IPartyAddress, L"Selected")
};

// Reads its addresses from the store at each call, so an address added through AddAddress appears
// in the next GetAddresses, while a collection handed out earlier is a separate result.
class ATL_NO_VTABLE Party
    : public shop::ShopObject<Party, _IDocumentParty, &IID__IDocumentParty, &LIBID_RETAILLib, &CLSID_Party>,
      public ISupportErrorInfoImpl<&IID__IDocumentParty, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"Party";
    static const shop::ShopTable& Table() { return retail::PartyTable(); }
    Party() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_Party)
    BEGIN_COM_MAP(Party)
        COM_INTERFACE_ENTRY(_IDocumentParty)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IDocumentParty)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IDocumentParty)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetAddresses)(_IObjectCollection** addresses) override
    {
        return shop::ShopCall(Where(L"GetAddresses").c_str(), IID__IDocumentParty, [&] {
            host::CheckOut(addresses);
            *addresses = nullptr;
            std::vector<CComPtr<IUnknown>> found;
            // A party not yet stored has no id to select by, so the caller gets an empty
            // collection and no error. With IntOID 7 the filter reads PartyID = 7.
            if (IsStored())
                found = shop::SelectObjects<PartyAddress>(L"PartyID = " + std::to_wstring(IntOID()));
            host::PutInterface(addresses, shop::MakeCollection(found).GetInterfacePtr());
        });
    }
    STDMETHOD(AddAddress)(IUnknown* address) override
    {
        return shop::ShopCall(Where(L"AddAddress").c_str(), IID__IDocumentParty, [&] {
            // Works on the PartyAddress object itself, since PartyID has no accessor on the
            // interface; an object of another kind is refused before anything is written.
            CComPtr<PartyAddress> own = PartyAddress::Own(address);
            if (!own)
                host::Fail(E_INVALIDARG, L"Only addresses of the shop belong to a party");
            // Saving a new party first gives it the IntOID that the address needs below.
            if (!IsStored())
                ShopRecord::Save();
            // PartyID holds a single party, so adding an address that belongs to another party
            // moves it here.
            own->Put(L"PartyID", _variant_t(IntOID()));
            // The address is saved at once; the caller need not save it again.
            own->ShopRecord::Save();
        });
    }
};
