// The receipt screen: the keypad, the total and change, and the line selection and quantity
// keys.
#include "RetailReceiptDlg.h"
#include "KeypadKeys.h"
#include "ReceiptResource.h"
#include "ShopOperationScope.h"

#include <BestEffort.h>
#include <LocaleNumber.h>

namespace {
// Builds the typed entry from keypad clicks and spends it on the change or a discount; it also
// moves the line selection and alters quantities. m_displayText holds entry, total and change
// alike, and m_typing tells whether it is an entry, so a handler that uses the entry up clears the
// flag. UpdateTotal puts the receipt's total back on the display after an edit. The quantity and
// discount keys ask SaleClosedInDoubt before they write, since the sale may turn out closed. The
// handlers of the total, selection, quantity and discount keys stop a _com_error, so a failed host
// call ends only that key press.
const COLORREF kChangeColour = 0xFF11FF;
}

LRESULT RetailReceiptDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && m_hWnd) {
        char character = 0;
        const BOOL add = KeypadCharacter(wParam, &character);
        if (wParam == IDC_KEY_CLEAR) {
            ::SetDlgItemTextA(m_hWnd, IDC_DISPLAY, "");
            m_typing = false;
        }
        // Copies the controls into the members, so the clear key must have blanked the display
        // before this line.
        UpdateData(TRUE);
        if (add) {
            // The first key of an entry replaces what is shown: with a total of 12.50 on the
            // display, a 5 gives "5" and not "12.505". With no receipt open, UpdateTotal also
            // empties the list of the closed receipt's lines.
            if (!m_typing) {
                m_displayText = "";
                if (!m_receipt)
                    UpdateTotal();
            }
            m_changeShown = 0.0;
            m_typing = true;
            m_parkButton.SetWindowText("CL");
            // Stays parked; the key still counts.
            BestEffort<_com_error>(Dropped::UserRetries, [&] { FlushParkedReceiptOnKey(); });
            // A key beyond the limit adds nothing; the display is written again with the entry as
            // it was.
            if (m_displayText.GetLength() < kMaxKeypadEntry)
                m_displayText += character;
            ::SetDlgItemTextA(m_hWnd, IDC_DISPLAY, m_displayText);
        }
    }
    return CBasicDlg::DefWindowProc(message, wParam, lParam);
}

// Leaves m_typing alone, so a caller that has used the entry up clears the flag itself. Without a
// receipt it empties the list and drops the screen's discounts, so call it only when those may go.
void RetailReceiptDlg::UpdateTotal()
{
    if (m_receipt) {
        m_displayText = FormatLocaleNumber(m_receipt->GetTotal(1) + m_receipt->GetAdjustment(), -1);
    } else {
        ClearDiscounts();
        if (m_list)
            m_list->Clear();
        SetCancelIcons(false);
        m_displayText = "";
    }
    m_display.SetBackgroundColor(kDisplayColour);
    UpdateData(FALSE);
}

void RetailReceiptDlg::OnTotalChange()
{
    if (!m_receipt)
        return;
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        // Read before any state changes, so a failing host call leaves the entry and the display
        // as they were.
        const double total = m_receipt->GetAdjustment() + m_receipt->GetTotal(1);
        if (m_changeShown == 0.0 && m_typing) {
            // The entry is used up: the next digit starts a new one, and a product press does not
            // take the change for a quantity.
            m_typing = false;
            const double change = ParseLocaleNumber(m_displayText) - total;
            m_display.SetBackgroundColor(kChangeColour);
            m_displayText = FormatLocaleNumber(change, -1);
            UpdateData(FALSE);
            m_changeShown = 1.0;
        } else if (m_changeShown != 0.0) {
            UpdateTotal();
            m_display.SetBackgroundColor(kDisplayColour);
            m_displayText = FormatLocaleNumber(total, -1);
            UpdateData(FALSE);
            m_changeShown = 0.0;
        }
    });
}

// The first selected row's line; empty when nothing is selected or it is no line.
_IReceiptLinePtr RetailReceiptDlg::SelectedLine()
{
    _IItemCollectionPtr selected = m_list->GetSelectedRows();
    if (selected->GetCount() == 0)
        return _IReceiptLinePtr();
    return _IReceiptLinePtr::QueryFrom(selected->Item(1).GetInterfacePtr());
}

// Each selected object is looked up among the list's rows, and the row beside it is selected. The
// ends hold: with 5 rows, a step down from row 4 stays at 4, and a step up from row 0 stays at 0.
void RetailReceiptDlg::MoveSelection(int step)
{
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        if (!m_list)
            return;
        _IItemCollectionPtr selected = m_list->GetSelectedRows();
        const short n = selected->GetCount();
        if (n == 0) {
            m_list->SelectRow(0);
            return;
        }
        // The selection counts from 1, the list's rows from 0.
        for (short i = 1; i <= n; ++i) {
            _IPersistentObjectPtr s = _IPersistentObjectPtr::QueryFrom(selected->Item(i).GetInterfacePtr());
            const long rows = m_list->GetRowCount();
            for (long j = 0; j < rows; ++j) {
                _IObjectListEventPtr row = _IObjectListEventPtr::QueryFrom(m_list->GetRow(j).GetInterfacePtr());
                if (!row)
                    continue;
                _IPersistentObjectPtr o = _IPersistentObjectPtr::QueryFrom(row->GetObject().GetInterfacePtr());
                // Both sides were queried for the same interface, so that their pointers can be
                // compared.
                if (!o || o.GetInterfacePtr() != s.GetInterfacePtr())
                    continue;
                if (step < 0)
                    m_list->SelectRow(j == 0 ? 0 : j - 1);
                else
                    m_list->SelectRow(j == rows - 1 ? j : j + 1);
            }
        }
    });
}

void RetailReceiptDlg::OnSelectPrevious()
{
    MoveSelection(-1);
}

void RetailReceiptDlg::OnSelectNext()
{
    MoveSelection(1);
}

// With no receipt open the list shows a closed receipt's lines: they are not edited.
void RetailReceiptDlg::OnQuantityUp()
{
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        if (!m_list)
            return;
        // The doubt is settled only when a receipt is open. If the sale proves closed, the line
        // stays empty and the list is merely redrawn.
        _IReceiptLinePtr line = m_receipt && !SaleClosedInDoubt() ? SelectedLine() : _IReceiptLinePtr();
        if (line) {
            line->SetQuantity(line->GetQuantity() + 1.0);
            // Saved before UpdateTotal asks the receipt for its new total.
            line->Save();
            UpdateTotal();
        }
        m_list->Redraw();
    });
}

void RetailReceiptDlg::OnQuantityDown()
{
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        if (!m_list)
            return;
        _IReceiptLinePtr line = m_receipt && !SaleClosedInDoubt() ? SelectedLine() : _IReceiptLinePtr();
        if (line) {
            // A line never stays at zero or below: 2.5 becomes 1.5 and is saved, while 1 or 0.5
            // takes the line off the receipt.
            const double q = line->GetQuantity() - 1.0;
            if (q > 0.0) {
                line->SetQuantity(q);
                line->Save();
            } else {
                // The receipt goes first: if it fails, the error skips the next call and the row
                // stays in the list.
                m_receipt->RemoveLine(ReceiptUnknown(line.GetInterfacePtr()));
                m_list->RemoveRow(ReceiptUnknown(line.GetInterfacePtr()));
            }
        }
        m_list->Redraw();
        // Tested again because SaleClosedInDoubt may have let the receipt go; UpdateTotal would
        // then clear the closed receipt's lines from the list.
        if (m_receipt)
            UpdateTotal();
    });
}

// Touches the screen only; the receipt's own discounts are not written here.
void RetailReceiptDlg::ClearDiscounts()
{
    m_discountPercent = 0.0;
    m_discountAmount = 0.0;
    ShowDiscountKeys();
}

void RetailReceiptDlg::ReleaseDiscountKey(CRoundFlatButton& key, LPCSTR sign)
{
    key.SetCheckState(0, TRUE);
    m_keyFaces.Show(key, IDI_UNCHECKED);
    key.SetWindowText(sign);
}

void RetailReceiptDlg::PressDiscountKey(CRoundFlatButton& key, const CString& label)
{
    key.SetWindowText(label);
    m_keyFaces.Show(key, IDI_CHECKED);
    key.SetCheckState(1, TRUE);
}

// Both keys are released first, so at most one ends up pressed, whatever they showed before.
void RetailReceiptDlg::ShowDiscountKeys()
{
    ReleaseDiscountKey(m_percentButton, "%");
    ReleaseDiscountKey(m_amountButton, "€");
    if (m_discountAmount != 0.0)
        PressDiscountKey(m_amountButton, FormatLocaleNumber(m_discountAmount, -1) + "€");
    else if (m_discountPercent != 0.0)
        PressDiscountKey(m_percentButton, FormatLocaleNumber(m_discountPercent, -1) + "%");
}

bool RetailReceiptDlg::DiscountTooLarge(double value, bool percent)
{
    if (value <= 0.0)
        return false;
    // The limits themselves pass: 100 percent is accepted, and so is an amount equal to the whole
    // total.
    return percent ? value > 100.0 : value > m_receipt->GetTotal(0) + m_receipt->GetAdjustment();
}

void RetailReceiptDlg::CancelDiscount(CRoundFlatButton& key, LPCSTR sign, bool percent)
{
    ReleaseDiscountKey(key, sign);
    (percent ? m_discountPercent : m_discountAmount) = 0.0;
    m_displayText = "";
    UpdateData(FALSE);
    if (percent)
        m_receipt->SetDiscountPercent(0.0);
    else
        m_receipt->SetDiscountAmount(0.0);
    // Comes after the write, so the total shown is the one without the discount.
    UpdateTotal();
    m_typing = false;
}

void RetailReceiptDlg::GiveDiscount(CRoundFlatButton& key, LPCSTR sign, bool percent)
{
    const double value = m_typing ? ParseLocaleNumber(m_displayText) : 0.0;
    // Only one kind at a time: the other key is released on the screen.
    if (percent) {
        ReleaseDiscountKey(m_amountButton, "€");
        m_discountAmount = 0.0;
    } else {
        ReleaseDiscountKey(m_percentButton, "%");
        m_discountPercent = 0.0;
    }
    if (m_typing) {
        // Taken before the entry is blanked below; a typed 10 labels the key "10%".
        const CString label = m_displayText + sign;
        (percent ? m_discountPercent : m_discountAmount) = value;
        // The other kind first, so that the receipt never holds both.
        if (percent) {
            m_receipt->SetDiscountAmount(0.0);
            m_receipt->SetDiscountPercent(value);
        } else {
            m_receipt->SetDiscountPercent(0.0);
            m_receipt->SetDiscountAmount(value);
        }
        m_displayText = "";
        PressDiscountKey(key, label);
        m_typing = false;
        UpdateData(FALSE);
    }
    UpdateTotal();
}

// A discount key's writes are one operation of the shop: the receipt keeps both of its
// discounts as they were, or both as given.
void RetailReceiptDlg::OnDiscount(bool percent)
{
    if (!m_receipt)
        return;
    CRoundFlatButton& key = percent ? m_percentButton : m_amountButton;
    LPCSTR sign = percent ? "%" : "€";
    // Kept for the catch block, since both helpers change these members before the receipt is
    // written.
    const double percentBefore = m_discountPercent, amountBefore = m_discountAmount;
    try {
        // Runs before the scope below is opened, because it is an operation of its own.
        if (SaleClosedInDoubt()) {
            ShowDiscountKeys();   // the key's own toggle is undone: the sale is closed
            return;
        }
        // The click has already toggled the key, so a checked key means that a discount is being
        // given.
        if (key.GetCheckState() != 0 && m_typing && DiscountTooLarge(ParseLocaleNumber(m_displayText), percent)) {
            // Refused before any write (no transaction waits on the message): the key's own
            // toggle is undone, the entry stays for the cashier to mend.
            key.SetCheckState(0, TRUE);
            CString text;
            text.LoadString(IDS_DISCOUNT_TOO_LARGE);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ShopOperationScope writes(m_classObjects);
        if (key.GetCheckState() == 0)
            CancelDiscount(key, sign, percent);
        else
            GiveDiscount(key, sign, percent);
        // Reached only when each write succeeded; a throw leaves the scope before the catch block
        // runs.
        writes.Commit();
    } catch (const _com_error&) {
        // Rolled back: the receipt holds what it held (the host puts its values back), and
        // the screen shows what it showed; the entry is used up.
        m_typing = false;
        // Restored before ShowDiscountKeys, which draws the keys from these two members.
        m_discountPercent = percentBefore;
        m_discountAmount = amountBefore;
        // UpdateTotal calls the host again and may fail too; that second failure must not leave
        // the handler.
        BestEffort<_com_error>(Dropped::AfterFailure, [&] {
            ShowDiscountKeys();
            UpdateTotal();
        });
    }
}

void RetailReceiptDlg::OnDiscountPercent()
{
    OnDiscount(true);
}

void RetailReceiptDlg::OnDiscountAmount()
{
    OnDiscount(false);
}
