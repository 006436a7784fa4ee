// The receipt screen: the product grid of the chosen category, a product press, the pole
// display.
#include "RetailReceiptDlg.h"
#include "OwnerHold.h"
#include "QuantityDlg.h"
#include "ReceiptResource.h"
#include "ScanPhaseClock.h"
#include "ShopOperationScope.h"

#include <BestEffort.h>
#include <HostModalState.h>
#include <LocaleNumber.h>
#include <ObjectButton.h>
#include <RegistryKey.h>
#include <SqlLiteral.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mbstring.h>

namespace {

const COLORREF kProductColour = 0xFFD3A8;
const int kPoleWidth = 20;

// Products are ordered by name when the shop says so, else by code.
bool SortByName()
{
    RegistryKey key;
    DWORD value = 0;
    if (key.Open(HKEY_CURRENT_USER, kShopSettingsKey))
        key.ReadDword("TouchSortName", &value);
    return value != 0;
}

CString Narrow(const _bstr_t& text)
{
    return CString(static_cast<const char*>(text));
}

}   // namespace

_variant_t RetailReceiptDlg::Now()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    double date = 0.0;
    ::SystemTimeToVariantTime(&now, &date);
    return _variant_t(date, VT_R8);
}

void RetailReceiptDlg::OnCategorySelected()
{
    if (!m_tree)
        return;
    _ICategoryNodePtr node = _ICategoryNodePtr::QueryFrom(m_tree->GetSelectedObject().GetInterfacePtr());
    if (!node)
        return;
    _IItemCollectionPtr items = node->GetItems();
    const short count = items->GetCount();
    m_products.clear();
    for (short i = 1; i <= count; ++i) {
        ReceiptUnknown item = items->Item(i);
        _IInventoryItemPtr product = _IInventoryItemPtr::QueryFrom(item.GetInterfacePtr());
        if (product)
            m_products.push_back(ButtonAreaObject(product.GetInterfacePtr()));
    }
    std::stable_sort(m_products.begin(), m_products.end(), SortByName() ? LessByName : LessByCode);
    TakeGridArea();
    m_buttonArea.RemoveAllButtons();
    m_buttonArea.SetObjects(m_products);
}

bool RetailReceiptDlg::LessByCode(const ButtonAreaObject& a, const ButtonAreaObject& b)
{
    const long codeA = std::atol(Narrow(_IInventoryItemPtr::QueryFrom(a.GetInterfacePtr())->GetCode()));
    const long codeB = std::atol(Narrow(_IInventoryItemPtr::QueryFrom(b.GetInterfacePtr())->GetCode()));
    return codeA < codeB;
}

bool RetailReceiptDlg::LessByName(const ButtonAreaObject& a, const ButtonAreaObject& b)
{
    const CString nameA = Narrow(_IPersistentObjectPtr::QueryFrom(a.GetInterfacePtr())->GetName());
    const CString nameB = Narrow(_IPersistentObjectPtr::QueryFrom(b.GetInterfacePtr())->GetName());
    return _mbscmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(nameA)),
                   reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(nameB))) < 0;
}

void RetailReceiptDlg::OnButtonCreated(ObjectButton* button, _IPersistentObjectPtr)
{
    if (!button)
        return;
    CFlatButton* key = button;
    key->SetStateColor(CFlatButton::BTN_BK_NORMAL, kProductColour, TRUE);
    key->SetStateColor(CFlatButton::BTN_BK_HOT, kProductColour, TRUE);
    key->SetStateColor(CFlatButton::BTN_BK_FOCUS, kProductColour, TRUE);
}

// Loading a key's icons costs milliseconds, and every line asks for the face the key has.
void RetailReceiptDlg::SetCancelIcons(bool receiptOpen)
{
    const int face = receiptOpen ? 1 : 0;
    if (face == m_cancelFace)
        return;
    m_cancelFace = face;
    if (receiptOpen)
        m_keyFaces.Show(m_cancelButton, IDI_CANCEL_RECEIPT, IDI_CANCEL_RECEIPT_PRESSED);
    else
        m_keyFaces.Show(m_cancelButton, IDI_CANCEL, IDI_CANCEL_PRESSED);
}

bool RetailReceiptDlg::AskPrice(CString* entry)
{
    struct Pricing {
        int& count;
        explicit Pricing(int& c) : count(c) { ++count; }
        ~Pricing() { --count; }
    };
    INT_PTR ended = -1;
    {
        HostModalState modal;
        Pricing pricing(m_pricing);
        QuantityDlg pad(nullptr);
        ended = pad.DoModal();
        *entry = pad.m_entry;
        modal.Restore();
    }
    // Only the pad's OK gives a price: a pad ended by WM_QUIT (left queued for the loop
    // outside) or never shown sells nothing, nor the codes scanned meanwhile.
    if (ended == IDOK && m_hWnd && ::IsWindow(m_hWnd))
        return true;
    m_pendingScans.clear();
    return false;
}

bool RetailReceiptDlg::PriceLine(ReceiptLineHolder& line, double price)
{
    if (price == 0.0) {
        CString entry;
        if (!AskPrice(&entry))
            return false;
        line->SetPrice(ParseLocaleNumber(entry) / (line->GetVatRate() / 100.0 + 1.0));
    }
    return true;
}

void RetailReceiptDlg::OpenReceipt()
{
    if (m_receipt)
        return;
    m_list->Clear();
    UpdateTotal();
    m_classObjects.CreateInstance(m_receipt, CLSID_RetailReceipt, CLSCTX_ALL);
    if (!m_receipt)
        _com_issue_error(E_FAIL);
    m_totalButton.EnableWindow(TRUE);
    m_receipt->SetDate(Now());
    m_receipt->Save();
}

ReceiptLineHolder RetailReceiptDlg::NewLine()
{
    ReceiptLineHolder line;
    const HRESULT hr = m_classObjects.CreateInstance(line, CLSID_ReceiptLine, CLSCTX_ALL);
    if (FAILED(hr) && hr != E_NOINTERFACE)
        _com_issue_error(hr);
    return line;
}

ReceiptLineHolder RetailReceiptDlg::StartProductLine(_IPersistentObjectPtr& object)
{
    AfxSetWindowText(m_parkButton.m_hWnd, "CL");
    m_changeShown = 0.0;
    SetCancelIcons(true);

    ReceiptLineHolder line = NewLine();
    line->SetName(object->GetName());
    return line;
}

double RetailReceiptDlg::PriceProductLine(ReceiptLineHolder& line, _IInventoryItemPtr& product, double price)
{
    line->SetPrice(price);
    _IVatCategoryPtr vat = _IVatCategoryPtr::QueryFrom(product->GetVatCategory().GetInterfacePtr());
    const double vatRate = vat ? vat->GetRate() : 0.0;
    line->SetVatRate(vatRate);
    line->SetVatCode(vat ? vat->GetCode() : 0);
    return vatRate;
}

void RetailReceiptDlg::TieProductLine(ReceiptLineHolder& line, _IInventoryItemPtr& product)
{
    line->SetKind(1);
    line->SetGroup(-1);
    line->SetItem(ReceiptUnknown(product.GetInterfacePtr()));
}

void RetailReceiptDlg::StartSale()
{
    // A sale that turned out closed takes no more lines: this one starts the next receipt.
    SaleClosedInDoubt();
    if (!m_receipt)
        m_classObjects.Clear();   // a class object registered since the last receipt is taken
}

// The writes are begun after the price pad, so that no transaction waits on the cashier.
void RetailReceiptDlg::AddSoldLine(ReceiptLineHolder& line, ShopOperationScope& writes)
{
    const bool receiptWasOpen = m_receipt ? true : false;
    const long rowsBefore = m_list->GetRowCount();
    const CString displayBefore = m_displayText;
    const bool typingBefore = m_typing;
    bool parkedFlushed = false;
    try {
        // A parked receipt becomes its document with the line that follows it, or neither.
        parkedFlushed = WriteParkedReceipt();
        OpenReceipt();
        ScanPhaseClock::Mark(ScanPhaseClock::ReceiptSave);
        SetCancelIcons(true);
        m_receipt->AddLine(ReceiptUnknown(line.GetInterfacePtr()));
        ScanPhaseClock::Mark(ScanPhaseClock::AddLine);
        HideEventRow row;
        m_list.FillRow(_IPersistentObjectPtr(line), &row);
        m_list->Refresh();
        ScanPhaseClock::Mark(ScanPhaseClock::RowFill);
        m_typing = false;
        UpdateTotal();
        writes.Commit();
        if (parkedFlushed)
            ForgetParkedReceipt();
        ScanPhaseClock::Mark(ScanPhaseClock::Total);
    } catch (...) {
        writes.Abandon();
        // Nothing of the line was kept: the screen shows what it showed before.
        BestEffort<_com_error>(Dropped::AfterFailure, [&] {
            if (!receiptWasOpen && m_receipt) {
                m_receipt = nullptr;
                m_totalButton.EnableWindow(FALSE);
                SetCancelIcons(false);
            }
            if (m_list->GetRowCount() > rowsBefore)
                m_list->RemoveRow(ReceiptUnknown(line.GetInterfacePtr()));
            m_displayText = displayBefore;
            m_typing = typingBefore;
            UpdateData(FALSE);
        });
        throw;
    }
}

bool RetailReceiptDlg::TypedZero() const
{
    return m_typing && !m_displayText.IsEmpty() && ParseLocaleNumber(m_displayText) == 0.0;
}

// Runs from the button's click: nothing may leave it. A failing host call leaves the sale
// where it stopped; the line is not added twice.
void RetailReceiptDlg::OnButtonClicked(ObjectButton*, _IPersistentObjectPtr object)
{
    OwnerHold owner(*this);
    // A sale that ran, or failed, sells the scans that waited for it; one that stopped
    // (nothing to sell, no price given) does not.
    const bool goOn = BestEffortOr<_com_error>(Dropped::UserRetries, true, [&] {
        UpdateData(TRUE);
        _IInventoryItemPtr product = _IInventoryItemPtr::QueryFrom(object.GetInterfacePtr());
        if (!product || !object || TypedZero())
            return false;
        StartSale();
        ReceiptLineHolder line = StartProductLine(object);
        line->SetQuantity(m_displayText.IsEmpty() || !m_typing ? 1.0 : ParseLocaleNumber(m_displayText));
        _IItemUnitPtr unit = _IItemUnitPtr::QueryFrom(product->GetUnit().GetInterfacePtr());
        if (m_scaleDriver && unit && unit->GetDecimals() > 0) {
            // One reading: the weight checked is the weight sold.
            const double weight = m_scaleDriver->GetWeight();
            if (weight > 0.0)
                line->SetQuantity(weight);
        }
        const double price = product->GetPrice();
        PriceProductLine(line, product, price);
        TieProductLine(line, product);
        if (!PriceLine(line, price))
            return false;
        ShopOperationScope writes(m_classObjects);
        AddSoldLine(line, writes);
        ShowOnPole(line, object);
        return true;
    });
    if (goOn)
        SellPendingScans();
}

CString RetailReceiptDlg::PoleText(double quantity, LPCSTR productName, double poleAmount) const
{
    std::string left = std::string(FormatLocaleNumber(quantity, -1)) + "X" + productName;
    const std::string right = std::string(" ") + static_cast<LPCSTR>(FormatLocaleNumber(poleAmount, -1));
    left = right.size() >= kPoleWidth ? std::string() : left.substr(0, kPoleWidth - right.size());
    while (left.size() + right.size() < kPoleWidth)
        left += ' ';
    left += right;
    char line1[kPoleWidth + 1], line2[kPoleWidth + 1];
    std::snprintf(line1, sizeof line1, "%-20.20s", left.c_str());
    const std::string partial = std::string("ΜΕΡΙΚΟ: ") + static_cast<LPCSTR>(m_displayText);
    std::snprintf(line2, sizeof line2, "%20.20s", partial.c_str());
    return CString(line1) + line2;
}

// The customer's display; it may be missing or failing, the sale goes on.
void RetailReceiptDlg::ShowOnPole(ReceiptLineHolder& line, _IPersistentObjectPtr& product)
{
    BestEffort<_com_error>(Dropped::Optional, [&] {
        _ICustomerDisplayPtr pole;
        const HRESULT hr = m_classObjects.CreateInstance(pole, CLSID_CustomerDisplay, CLSCTX_ALL);
        if (FAILED(hr) && hr != E_NOINTERFACE)
            _com_issue_error(hr);
        const CString text = PoleText(line->GetQuantity(), Narrow(product->GetName()), line->GetPoleAmount(2));
        pole->ShowText(_bstr_t(static_cast<LPCSTR>(text)));
    });
}

namespace {
// Scanned, this code closes the receipt as OK does.
const char kCloseCommandCode[] = "2594DOJ83876";

// A code names a product or the command only as the very text scanned: one holding a NUL
// (which would end it early) or a character the code page lacks (which the conversion would
// turn into a look-alike, such as a full-width digit into a digit) names nothing.
bool IsExactText(const _bstr_t& code)
{
    std::string narrow;
    return code.length() == 0 || NarrowExactly(code, code.length(), narrow);
}
} // namespace

// A failing host call ends the handling of the code and goes back to the barcode source;
// what was done before it stays.
void RetailReceiptDlg::OnBarcode(_bstr_t code, ToolkitUnknownPtr source)
{
    OwnerHold owner(*this);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    source = 0;
    if (m_pricing > 0) {
        m_pendingScans.push_back(code);
        return;
    }
    try {
        SellScanned(code);
    } catch (...) {
        SellPendingScans();
        throw;
    }
    SellPendingScans();
}

void RetailReceiptDlg::SellPendingScans()
{
    while (m_pricing == 0 && !m_pendingScans.empty() && m_hWnd && ::IsWindow(m_hWnd)) {
        const _bstr_t code = m_pendingScans.front();
        m_pendingScans.erase(m_pendingScans.begin());
        BestEffort<_com_error>(Dropped::UserRetries, [&] { OnBarcode(code, ToolkitUnknownPtr()); });
    }
}

void RetailReceiptDlg::SellScanned(_bstr_t code)
{
    if (!IsExactText(code))
        return;
    CString text = Narrow(code);
    text.TrimLeft();
    text.TrimRight();
    if (text.IsEmpty())
        return;
    if (text == kCloseCommandCode) {
        OnOK();
        return;
    }

    // The first decoder that changes the code claims it; the label values are asked with the
    // code as scanned.
    bool claimed = false;
    double amount = 0.0, quantity = 0.0;
    for (auto& entry : m_decoders) {
        if (!entry.second)
            continue;
        const _bstr_t decoded = entry.second->Decode(code);
        if (decoded != code) {
            amount = entry.second->GetAmount(code);
            quantity = entry.second->GetQuantity(code);
            code = decoded;
            claimed = true;
            break;
        }
    }

    ScanPhaseClock::Mark(ScanPhaseClock::Decode);

    // The code reaches the SQL only as a quoted literal.
    if (!m_itemSource)
        return;
    // The lookup, the line and what is stored with it share one transaction of the shop: one
    // connection and one commit. A parked receipt's document is an operation of its own, and no
    // transaction waits on the price pad: there it ends, and the writes begin anew after.
    StartSale();
    std::optional<ShopOperationScope> writes;
    writes.emplace(m_classObjects);
    // A decoder's code too names a product only as its very text.
    std::string exact;
    if (!NarrowExactly(static_cast<const wchar_t*>(code) ? static_cast<const wchar_t*>(code) : L"", code.length(), exact))
        return;
    const std::string literal = QuoteSqlText(exact.c_str());
    const std::string filter = "WHERE (Code = " + literal + ") OR (BarCode = " + literal + ")";
    auto rows = m_itemSource->Select(_bstr_t(filter.c_str()));
    if (!rows || rows->GetCount() < 1)
        return;
    _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(rows->Item(1).GetInterfacePtr());
    _IInventoryItemPtr product = _IInventoryItemPtr::QueryFrom(_IItemPtr::QueryFrom(object.GetInterfacePtr()).GetInterfacePtr());
    if (!product || !object || TypedZero())
        return;
    ScanPhaseClock::Mark(ScanPhaseClock::Lookup);

    ReceiptLineHolder line = StartProductLine(object);
    if (m_displayText.IsEmpty() || !m_typing)
        line->SetQuantity(claimed && quantity != 0.0 ? quantity : 1.0);
    else
        line->SetQuantity(ParseLocaleNumber(m_displayText));
    const double price = product->GetPrice();
    const double vatRate = PriceProductLine(line, product, price);
    // A priced label's amount is what the customer pays, VAT included, as the line's amount is.
    if (claimed && amount != 0.0 && price != 0.0)
        line->SetQuantity(amount / (price * (1.0 + vatRate / 100.0)));
    TieProductLine(line, product);
    ScanPhaseClock::Mark(ScanPhaseClock::LineCreation);
    // The price first, as for a key; codes read while the pad is open come after this line.
    if (price == 0.0)
        writes.reset();
    if (!PriceLine(line, price))
        return;
    if (!writes)
        writes.emplace(m_classObjects);
    AddSoldLine(line, *writes);
    ShowOnPole(line, object);
    ScanPhaseClock::Mark(ScanPhaseClock::PoleDisplay);
}
