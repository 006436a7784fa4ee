// The receipt screen: closing a receipt into an issued sales document, cancelling it, parking
// and recalling it, and turning a parked receipt into a document.
#include "RetailReceiptDlg.h"
#include "ReceiptResource.h"
#include "ShopOperationScope.h"

#include <BestEffort.h>
#include <GuidVariant.h>
#include <LocaleNumber.h>

#include <string>

namespace {

// The highest total OK accepts; 0: no limit. A missing value is written as 0; a value of
// another type is the shop's own and is left as it is.
long TotalLimit()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kShopSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, type = 0, size = sizeof value;
    const LONG read = ::RegQueryValueExA(key, "MaximumTotalInRetail", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    long limit = 0;
    if (read == ERROR_FILE_NOT_FOUND) {
        DWORD zero = 0;
        ::RegSetValueExA(key, "MaximumTotalInRetail", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    } else if (read == ERROR_SUCCESS && type == REG_DWORD) {
        limit = static_cast<long>(value);
    }
    ::RegCloseKey(key);
    return limit;
}

// Deletes a document that was not issued, so that a retry does not leave two.
void DeleteUnissued(_ISalesDocumentPtr& document)
{
    BestEffort<_com_error>(Dropped::AfterFailure, [&] {
        if (document)
            document->Delete(0);
    });
}

// Whether the document was given its number (the issuer keeps such a document).
bool HasNumber(_ISalesDocumentPtr& document)
{
    try {
        return document && document->GetNumber() != 0;
    } catch (const _com_error&) {
        return false;
    }
}

// The issued document a receipt was closed into; empty when it has none.
_ISalesDocumentPtr IssuedDocumentOf(ReceiptHolder& receipt)
{
    _IObjectContainerPtr documents(CLSID_SalesDocumentStore, nullptr, CLSCTX_ALL);
    // An id is a number: nothing to quote.
    _IObjectCollectionPtr found =
        documents->Select(_bstr_t(L"WHERE ReceiptID = ") + _bstr_t(std::to_wstring(receipt->GetIntOID()).c_str()));
    for (long i = 1, count = found->GetCount(); i <= count; ++i) {
        _ISalesDocumentPtr document = _ISalesDocumentPtr::QueryFrom(found->Item(i).GetInterfacePtr());
        if (document && document->GetNumber() != 0)   // a failed read fails the OK: no guess
            return document;
    }
    return _ISalesDocumentPtr();
}

}   // namespace

// The receipt's lines in a new sales document, typed, prepared, completed and saved. Inside
// an operation of the shop its writes are part of it; otherwise they wait for the document's
// issue. A failure deletes the document made so far and is raised.
static _ISalesDocumentPtr MakeDocument(ReceiptHolder& receipt)
{
    _ISalesDocumentPtr document;
    try {
        document.CreateInstance(CLSID_SalesDocument, nullptr, CLSCTX_ALL);
        if (!document)
            _com_issue_error(E_FAIL);
        document->SetKind(1);
        document->Save();
        _IObjectCollectionPtr lines = receipt->GetLines();
        const long count = lines->GetCount();
        for (long i = 1; i <= count; ++i)
            document->AddLine(ReceiptUnknown(_IReceiptLinePtr::QueryFrom(lines->Item(i).GetInterfacePtr()).GetInterfacePtr()));
        document->SetDate(RetailReceiptDlg::Now());
        _IDocumentDialogMapPtr dialogs(CLSID_DocumentDialogMap, nullptr, CLSCTX_ALL);
        _IDocumentDialogPtr dialog =
            _IDocumentDialogPtr::QueryFrom(dialogs->GetDocumentDialog(ReceiptUnknown(document.GetInterfacePtr())).GetInterfacePtr());
        // A key is 32 hexadecimal digits and the sale direction a number: nothing to quote.
        const _bstr_t filter = _bstr_t(L"WHERE InvDialCLSID = '") + GuidVariant(dialog->GetDialogCLSID()).ToKeyString() +
                               _bstr_t(L"' AND ForSale = ") + _bstr_t(std::to_wstring(document->GetForSale()).c_str());
        _IObjectContainerPtr types(CLSID_DocumentTypeStore, nullptr, CLSCTX_ALL);
        _IObjectCollectionPtr found = types->Select(filter);
        if (found->GetCount() > 0)
            document->SetName(found->Item(1)->GetName());
        document->Prepare();
        document->Complete();
        document->Save();
    } catch (const _com_error&) {
        DeleteUnissued(document);
        throw;
    }
    return document;
}

void RetailReceiptDlg::OnOK()
{
    // The receipt stays open: the cashier can try again.
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        const long limit = TotalLimit();
        if (!m_receipt)
            return;
        const double total = m_receipt->GetTotal(1) + m_receipt->GetAdjustment();
        if (limit > 0 && total > static_cast<double>(limit)) {
            AfxMessageBox("MaximumTotal", MB_OK);
            return;
        }
        if (m_receipt->GetLines()->GetCount() == 0) {
            m_receipt->Delete(0);
            LetReceiptGo();
            return;
        }
        UpdateData(TRUE);
        if (m_noDocument == 0) {
            // The document and its number are one operation: a failure keeps neither, and the
            // host prints once they are committed.
            ShopOperationScope writes(m_classObjects);
            const bool inOperation = writes.Active();
            if (TakeClosedInDoubt()) {
                writes.Commit();
                return;
            }
            _ISalesDocumentPtr document = MakeDocument(m_receipt);
            try {
                _IDocumentIssuerPtr issuer;
                issuer.CreateInstance(CLSID_DocumentIssuer, nullptr, CLSCTX_ALL);
                if (!issuer)
                    _com_issue_error(E_FAIL);
                issuer->Issue(ReceiptUnknown(document.GetInterfacePtr()), 0);
                writes.Commit();
            } catch (const _com_error& e) {
                // A document that got its number outside an operation (a host without one)
                // is kept whatever failed after (its print): the sale is closed, and OK again
                // must not make a second one.
                if (inOperation || !HasNumber(document)) {
                    m_closingInDoubt = e.Error() == XACT_E_INDOUBT;
                    writes.Abandon();
                    if (!inOperation)
                        DeleteUnissued(document);
                    throw;
                }
            }
            m_document = document;
        } else {
            m_noDocument = 0;
            UpdateData(FALSE);
            m_keyFaces.Show(m_noDocumentButton, IDI_UNCHECKED);
        }
        LetReceiptGo();
    });
}

void RetailReceiptDlg::LetReceiptGo()
{
    m_receipt = nullptr;
    m_totalButton.EnableWindow(FALSE);
    SetCancelIcons(false);
}

// The closing's commit may have been stored: the receipt's document, looked for after any
// other writer, tells. A closed sale is never written again (its receipt is its document's).
bool RetailReceiptDlg::TakeClosedInDoubt()
{
    if (!m_closingInDoubt || !m_receipt)
        return false;
    _ISalesDocumentPtr document = IssuedDocumentOf(m_receipt);
    m_closingInDoubt = false;
    if (!document)
        return false;
    m_document = document;
    LetReceiptGo();
    return true;
}

bool RetailReceiptDlg::SaleClosedInDoubt()
{
    if (!m_closingInDoubt || !m_receipt)
        return false;
    ShopOperationScope writes(m_classObjects);
    const bool closed = TakeClosedInDoubt();
    writes.Commit();
    return closed;
}

void RetailReceiptDlg::OnCancel()
{
    try {
        if (m_receipt) {
            if (SaleClosedInDoubt())
                return;
            ReceiptHolder receipt = m_receipt;
            receipt->Delete(0);
            SetCancelIcons(false);
            m_receipt = nullptr;
            m_totalButton.EnableWindow(FALSE);
            if (m_list)
                m_list->Clear();
            UpdateTotal();
            return;
        }
        FlushParkedReceipt();
    } catch (const _com_error&) {
        return;
    }
    CBasicDlg::OnCancel();
}

void RetailReceiptDlg::FlushParkedReceiptOnKey()
{
    if (!m_parkedFlushFailed)
        FlushParkedReceipt();
}

void RetailReceiptDlg::OnParkRecall()
{
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        if (m_receipt && SaleClosedInDoubt())
            return;
        if (m_receipt) {
            // One parked receipt at a time: one still held (its flush failed) goes first.
            FlushParkedReceipt();
            m_parkedReceipt = m_receipt;
            CString recall;
            recall.LoadString(IDS_RECALL);
            m_parkButton.SetWindowText(recall);
            if (m_list)
                m_list->Clear();
            m_receipt = nullptr;
            m_totalButton.EnableWindow(FALSE);
            SetCancelIcons(false);
            m_parkedDiscountPercent = m_discountPercent;
            m_parkedDiscountAmount = m_discountAmount;
            ClearDiscounts();
        } else if (m_parkedReceipt) {
            m_receipt = m_parkedReceipt;
            m_totalButton.EnableWindow(TRUE);
            m_discountPercent = m_parkedDiscountPercent;
            m_discountAmount = m_parkedDiscountAmount;
            ShowDiscountKeys();
            m_parkedReceipt = nullptr;
            m_parkedFlushFailed = false;
            m_parkedDiscountPercent = 0.0;
            m_parkedDiscountAmount = 0.0;
            _IObjectCollectionPtr lines = m_receipt->GetLines();
            const long count = lines->GetCount();
            for (long i = 1; i <= count; ++i) {
                HideEventRow row;
                m_list.FillRow(_IPersistentObjectPtr::QueryFrom(lines->Item(i).GetInterfacePtr()), &row);
            }
            m_list->Refresh();
            SetCancelIcons(true);
            m_parkButton.SetWindowText("CL");
        } else {
            m_parkButton.SetWindowText("CL");
        }
        m_typing = false;
        UpdateTotal();
    });
}

bool RetailReceiptDlg::WriteParkedReceipt()
{
    if (!m_parkedReceipt)
        return false;
    try {
        if (m_parkedReceipt->GetLines()->GetCount() == 0)
            m_parkedReceipt->Delete(0);
        else
            MakeDocument(m_parkedReceipt);
    } catch (const _com_error&) {
        m_parkedFlushFailed = true;
        throw;
    }
    return true;
}

void RetailReceiptDlg::ForgetParkedReceipt()
{
    m_parkedFlushFailed = false;
    SetCancelIcons(m_receipt ? true : false);
    m_parkedReceipt = nullptr;
    m_parkedDiscountPercent = 0.0;
    m_parkedDiscountAmount = 0.0;
}

// One operation of its own; a failure keeps the receipt parked, so that nothing of it is lost.
void RetailReceiptDlg::FlushParkedReceipt()
{
    if (!m_parkedReceipt)
        return;
    try {
        ShopOperationScope writes(m_classObjects);
        WriteParkedReceipt();
        writes.Commit();
    } catch (const _com_error&) {
        m_parkedFlushFailed = true;
        throw;
    }
    ForgetParkedReceipt();
}
