// A caller's business operation as one shop transaction: see ShopOperation.h.
#include "ShopOperation.h"
#include "ShopSwitches.h"

using namespace host;

// If the transaction cannot begin, the failed result makes ATL give up creating the object.
HRESULT ShopOperation::FinalConstruct()
{
    return shop::ShopCall(L"ShopOperation::Begin", IID__IShopOperation,
                          [&] { m_writes.reset(new shop::ShopTransaction); });
}

STDMETHODIMP ShopOperation::Commit()
{
    return shop::ShopCall(L"ShopOperation::Commit", IID__IShopOperation, [&] {
        if (!m_writes)
            Fail(E_UNEXPECTED, L"The operation has ended already");
        // Moved out of the member first, so a second Commit finds it null and gets E_UNEXPECTED,
        // even when this one failed.
        std::unique_ptr<shop::ShopTransaction> writes(std::move(m_writes));
        writes->Commit();
    });
}
