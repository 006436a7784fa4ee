// The receipt screen in a seeded demo shop, embedded in a host window: what the screen's test
// programs share. Each test gets a new shop folder (the module's own set-up) and a screen whose
// owner is given by the test class.
#pragma once
#include "DemoShop.h"
#include "TilloraTestSupport.h"

#include <ObjectButton.h>
#include <RetailReceiptDlg.h>
#include <ReceiptResource.h>
#include <ComDouble.h>
#include <Handler.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace receipt_screen {

// The COM object's part the screen calls back: its identity (the barcode sink), which takes
// no scanned codes.
class TestOwner : public Handler, public testsupport::OwnedDouble<IUnknown> {
public:
    IUnknown* GetUnknown() override { return this; }
    CLSID GetObjectCLSID() override { return CLSID_NULL; }
};

// The host's window with the slot the screen is embedded in.
class HostWindow {
public:
    HostWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ReceiptTestHost";
        ::RegisterClassA(&wc);
        frame = ::CreateWindowExA(0, "ReceiptTestHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                  0, 0, 1100, 720, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~HostWindow() { ::DestroyWindow(frame); }
    HWND frame;
};

inline void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The number as the Greek locale writes it: its own two decimals, none for a whole number.
inline std::string Greek(double value)
{
    char plain[64], formatted[64] = "", separator[8] = "";
    std::snprintf(plain, sizeof plain, "%.2f", value);
    const LCID greek = MAKELCID(MAKELANGID(LANG_GREEK, SUBLANG_DEFAULT), SORT_DEFAULT);
    ::GetNumberFormatA(greek, 0, plain, nullptr, formatted, sizeof formatted);
    ::GetLocaleInfoA(greek, LOCALE_SDECIMAL, separator, sizeof separator);
    std::string text = formatted;
    if (value == static_cast<double>(static_cast<long long>(value)))
        text = text.substr(0, text.find(separator));
    return text;
}

inline std::string WindowText(HWND h)
{
    char text[256] = "";
    ::GetWindowTextA(h, text, sizeof text);
    return text;
}

inline bool Priced(_IInventoryItemPtr& p) { return p->GetPrice() > 0.0; }
inline bool Unpriced(_IInventoryItemPtr& p) { return p->GetPrice() == 0.0; }

inline _IReceiptLinePtr LineOfRow(RetailReceiptDlg& dlg, long index)
{
    _IObjectListEventPtr row = _IObjectListEventPtr::QueryFrom(dlg.m_list->GetRow(index).GetInterfacePtr());
    return row ? _IReceiptLinePtr::QueryFrom(row->GetObject().GetInterfacePtr()) : _IReceiptLinePtr();
}

class ReceiptScreenFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AfxEnableControlContainer(); }

    void SetUp() override
    {
        m_folder = tillora_test::NewFolder("TilloraReceipt");
        ASSERT_EQ(0, tillora_test::CreateDatabase(m_folder.c_str(), tillora_test::ShopFolder().c_str(), "ACCESS"));
        if (m_seeded)
            demoshop::Seed();
        m_dlg.m_handler = Owner();
    }
    void TearDown() override
    {
        if (m_dlg.m_hWnd)
            m_dlg.DestroyWindow();
    }

    // The screen's owner; it outlives the screen's window.
    virtual Handler* Owner() { return &m_owner; }

    void ShowEmbedded()
    {
        m_dlg.Show(ReceiptUnknown(), static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0);
        ASSERT_TRUE(::IsWindow(m_dlg.m_hWnd));
        Pump();
    }

    // The first category of the tree that has products, chosen as the cashier does.
    long ChooseCategoryWithProducts()
    {
        _IComponentPtr root = _IComponentPtr::QueryFrom(m_dlg.m_itemSource->GetCategoryRoot().GetInterfacePtr());
        _IObjectCollectionPtr children = root->GetChildren();
        for (long i = 1; i <= children->GetCount(); ++i) {
            _ICategoryNodePtr node = _ICategoryNodePtr::QueryFrom(children->Item(i).GetInterfacePtr());
            if (!node)
                continue;
            const long count = node->GetItems()->GetCount();
            if (count == 0)
                continue;
            m_dlg.m_tree->SelectObject(node.GetInterfacePtr());
            Pump();
            return count;
        }
        return 0;
    }

    // The key of a product with a price (no price dialog).
    ObjectButton* PricedProductKey(_IInventoryItemPtr* product)
    {
        for (size_t i = 0; i < m_dlg.m_products.size(); ++i) {
            _IInventoryItemPtr p = _IInventoryItemPtr::QueryFrom(m_dlg.m_products[i].GetInterfacePtr());
            if (p->GetPrice() > 0.0) {
                *product = p;
                return m_dlg.m_buttonArea.GetButton(static_cast<int>(i));
            }
        }
        return nullptr;
    }

    // Chooses the category of the first product that answers wanted, and returns its key.
    ObjectButton* KeyOf(bool (*wanted)(_IInventoryItemPtr&), _IInventoryItemPtr* product)
    {
        _IComponentPtr root = _IComponentPtr::QueryFrom(m_dlg.m_itemSource->GetCategoryRoot().GetInterfacePtr());
        _IObjectCollectionPtr children = root->GetChildren();
        for (long i = 1; i <= children->GetCount(); ++i) {
            _ICategoryNodePtr node = _ICategoryNodePtr::QueryFrom(children->Item(i).GetInterfacePtr());
            if (!node)
                continue;
            _IItemCollectionPtr items = node->GetItems();
            for (short j = 1; j <= items->GetCount(); ++j) {
                _IInventoryItemPtr p = _IInventoryItemPtr::QueryFrom(items->Item(j).GetInterfacePtr());
                if (!p || !wanted(p))
                    continue;
                m_dlg.m_tree->SelectObject(node.GetInterfacePtr());
                Pump();
                for (size_t k = 0; k < m_dlg.m_products.size(); ++k) {
                    if (m_dlg.m_products[k].GetInterfacePtr() == ReceiptUnknown(p.GetInterfacePtr()).GetInterfacePtr()) {
                        *product = p;
                        return m_dlg.m_buttonArea.GetButton(static_cast<int>(k));
                    }
                }
            }
        }
        return nullptr;
    }
    // The opening of most sales: the key of a priced product touched once, which opens the
    // receipt. The key and its product are handed back for the tests that go on with them.
    ::testing::AssertionResult SellOnePricedProduct(_IInventoryItemPtr* product = nullptr, ObjectButton** key = nullptr)
    {
        _IInventoryItemPtr sold;
        ObjectButton* touched = KeyOf(Priced, &sold);
        if (!touched)
            return ::testing::AssertionFailure() << "the screen shows no priced product";
        ::SendMessageA(touched->m_hWnd, BM_CLICK, 0, 0);
        if (!m_dlg.m_receipt)
            return ::testing::AssertionFailure() << "a touched product opened no receipt";
        if (product)
            *product = sold;
        if (key)
            *key = touched;
        return ::testing::AssertionSuccess();
    }
    void Click(UINT id)
    {
        ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg.m_hWnd, id)));
    }

    bool m_seeded = true;
    std::string m_folder;
    HostWindow m_host;
    TestOwner m_owner;
    RetailReceiptDlg m_dlg;
};

} // namespace receipt_screen
