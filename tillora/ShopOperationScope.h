// The shop's writes of one cashier action as one transaction of the host (its ShopOperation
// object): the receipt opened for a line, the line and what the host writes with them are
// stored together, with one flush, or not at all. A host without the class stores each write
// on its own.
#pragma once
#include <ClassObjectCache.h>
#include <Retail_ptr.h>

class ShopOperationScope {
public:
    explicit ShopOperationScope(ClassObjectCache& classObjects)
    {
        Begun(classObjects.CreateInstance(m_operation, CLSID_ShopOperation, CLSCTX_INPROC_SERVER));
    }
    // For a caller that holds no class objects.
    ShopOperationScope() { Begun(m_operation.CreateInstance(CLSID_ShopOperation, nullptr, CLSCTX_INPROC_SERVER)); }
    ShopOperationScope(const ShopOperationScope&) = delete;
    ShopOperationScope& operator=(const ShopOperationScope&) = delete;

    // Keeps the writes; a failing commit keeps none of them and is raised.
    void Commit()
    {
        _IShopOperationPtr operation = m_operation;
        m_operation.Release();
        if (operation)
            operation->Commit();
    }
    // Rolls the writes back now (letting the scope end does the same).
    void Abandon() noexcept { m_operation.Release(); }
    // Whether the host's operation is open: not yet committed or abandoned (never, for a host
    // without the class).
    bool Active() const { return m_operation ? true : false; }

private:
    static void Begun(HRESULT hr)
    {
        if (FAILED(hr) && hr != REGDB_E_CLASSNOTREG && hr != CLASS_E_CLASSNOTAVAILABLE)
            _com_issue_error(hr);   // the transaction could not begin (another till held on)
    }

    _IShopOperationPtr m_operation;
};
