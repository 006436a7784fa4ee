// The touch receipt screen: categories on the left, the chosen category's products as touch
// buttons in the middle, and on the right the open receipt's lines, the keypad, the display
// of the entry, total or change, and the receipt's keys. Owned by its COM object, which
// forwards the host's dialog, view and barcode calls to it.
#pragma once

#include "CComposTreeView.h"
#include "CObjectListCtrlExt.h"
#include "ShopOperationScope.h"
#include "KeyFaces.h"

#include <ButtonArea.h>
#include <ButtonAreaHost.h>
#include <CBasicDlg.h>
#include <CRoundFlatButton.h>
#include <ColorLabel.h>
#include <KeyForwardEdit.h>
#include <afxdisp.h>

#include <Barcode_ptr.h>
#include <Controls_ptr.h>
#include <Devices_ptr.h>
#include <Durvance_ptr.h>
#include <Retail_ptr.h>

#include <map>
#include <vector>

typedef _Intrf_Ptr<_RetailReceiptObjectPTR<Shared<_RetailReceiptPTR<Shared<_PersistentObjectPTR<void>>>>>,
                   _IRetailReceiptObject>
    ReceiptHolder;
typedef _Intrf_Ptr<_ReceiptLineObjectPTR<Shared<_ReceiptLinePTR<Shared<_PersistentObjectPTR<void>>>>>,
                   _IReceiptLineObject>
    ReceiptLineHolder;
typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> ReceiptUnknown;

// The shop's settings that the receipt screen reads, under HKEY_CURRENT_USER.
const char kShopSettingsKey[] = "Software\\ToskelSoftware\\Parvanel\\Settings";

class RetailReceiptDlg : public CBasicDlg, public ButtonAreaHost {
public:
    explicit RetailReceiptDlg(CWnd* parent = nullptr);
    ~RetailReceiptDlg() override;

    // The host's dialog calls. Both answer 0 and release the context; Show raises _com_error
    // when the embedded window cannot be made.
    long Show(ReceiptUnknown context, long parentWindow, long reserved);
    long Initialize(ReceiptUnknown context);

    // A scanned code: the close command, or a product by code or barcode, through the label
    // decoders first. Failing host calls are raised to the caller. A code scanned while the
    // price pad is open is kept and sold after the priced line, in the order scanned.
    void OnBarcode(_bstr_t code, ToolkitUnknownPtr source);
    // Now as an OLE Automation date held as a plain double: the date of a receipt, and of the
    // document it becomes.
    static _variant_t Now();

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    // Lays out the anchored controls, then grows the product grid by the change of size.
    void Resize(int cx, int cy) override;

    // One row of the line list: the columns on the first call, then the line's quantity,
    // name and price. Answers the cells placed after the first.
    virtual long FillListRow(_IObjectListCtrlPtr list, int* columnsDefined, _IPersistentObjectPtr object,
                             HideEventRow* row);

    // The product grid.
    void OnButtonClicked(ObjectButton* button, _IPersistentObjectPtr object) override;
    void OnButtonCreated(ObjectButton* button, _IPersistentObjectPtr object) override;
    static bool LessByCode(const ButtonAreaObject& a, const ButtonAreaObject& b);
    static bool LessByName(const ButtonAreaObject& a, const ButtonAreaObject& b);

    // Refreshes the display from the open receipt, or resets the receipt state when none is.
    void UpdateTotal();
    // The pole display's two lines of 20 for a new line (the display text is the total).
    CString PoleText(double quantity, LPCSTR productName, double poleAmount) const;

    // Message and event handlers.
    void OnCategorySelected();
    void OnTotalChange();
    void OnSelectPrevious();
    void OnSelectNext();
    void OnQuantityUp();
    void OnQuantityDown();
    void OnNoDocument();
    // The discount keys: a typed value goes to the open receipt; the two kinds exclude each other.
    void OnDiscountPercent();
    void OnDiscountAmount();
    void OnDestroy();

    // Closing, cancelling and parking.
    void OnOK() override;
    void OnCancel() override;
    void OnParkRecall();
    // Turns a parked receipt into a sales document (not issued), or deletes it when it has no
    // lines, as one operation of the shop; nothing while none is parked. A failure is raised
    // and the receipt stays parked.
    void FlushParkedReceipt();
    // The same inside the caller's operation: the writes only (true when a receipt was
    // parked); once the operation committed, ForgetParkedReceipt lets the receipt go.
    bool WriteParkedReceipt();
    void ForgetParkedReceipt();
    // The same from a keypad key, which does not try again a flush that failed: the next
    // product, scan, park, Cancel or the screen's end does (one try per attempt of the
    // cashier, not one per digit typed).
    void FlushParkedReceiptOnKey();
    // After a closing whose commit is in doubt, inside the caller's operation (so after any
    // other writer): whether the receipt has its issued document after all. If so the sale is
    // closed, the document is taken and the receipt let go, as OK does. Either way the doubt is
    // over; a failed look is raised and keeps it.
    bool TakeClosedInDoubt();
    // The same as an operation of its own, first thing on a path that would discard, park or
    // write the open receipt: true when the sale turned out closed, and the path leaves it be.
    bool SaleClosedInDoubt();

    // The faces the Cancel and check keys change between, before the keys that show them.
    KeyFaces m_keyFaces;
    // The controls.
    CRoundFlatButton m_okButton;
    CObjectListCtrlExt<RetailReceiptDlg> m_list;
    CRoundFlatButton m_parkButton;
    CComposTreeView m_treeCtrl;
    CRoundFlatButton m_cancelButton;
    CRoundFlatButton m_digitKeys[10];   // 0 to 9
    CRoundFlatButton m_clearKey;
    CRoundFlatButton m_pointKey;
    ColorLabel m_display;
    KeyForwardEdit m_buttonPlaceholder;
    CRoundFlatButton m_percentButton;
    CRoundFlatButton m_amountButton;
    CRoundFlatButton m_totalButton;
    CRoundFlatButton m_selectUpButton;
    CRoundFlatButton m_quantityDownButton;
    CRoundFlatButton m_selectDownButton;
    CRoundFlatButton m_quantityUpButton;
    CRoundFlatButton m_noDocumentButton;

    // The screen's state.
    ReceiptHolder m_receipt;            // empty: no receipt is open
    ReceiptHolder m_parkedReceipt;
    _ISalesDocumentPtr m_document;      // the last document OK made
    CString m_displayText;
    bool m_typing;                      // keys typed since the entry was last used
    double m_changeShown;               // 1.0 while the display shows the change
    double m_discountPercent;
    double m_discountAmount;
    double m_parkedDiscountPercent;
    double m_parkedDiscountAmount;
    bool m_parkedFlushFailed;           // the parked receipt's last flush failed
    bool m_closingInDoubt = false;      // OK's last commit may have stored the receipt's document
    int m_noDocument;
    ButtonAreaObjects m_products;       // the chosen category's products, in grid order
    ButtonArea m_buttonArea;
    CSize m_lastSize;                   // width 0: the grid was not laid out by a resize yet
    _IScaleDriverPtr m_scaleDriver;
    _IRetailSettingsPtr m_settings;
    _IItemSourcePtr m_itemSource;
    _IComposTreeViewPtr m_tree;
    std::map<long, _IBarcodeDecoderPtr> m_decoders;
    _IBarcodeSourcePtr m_barcodeSource;
    DWORD m_barcodeCookie;
    long m_barcodeOwnerRefs;            // of m_ownerRefsHeld, those of the barcode subscription
    _bstr_t m_tag;
    int m_cancelFace;                   // the cancel key's icons: 1 receipt open, 0 none, -1 not loaded
    int m_pricing;                      // price pads open (each runs a modal loop inside a sale)
    std::vector<_bstr_t> m_pendingScans;  // scanned while a price pad was open, in order
    IUnknown* m_destroyHold;            // the owner, held from WM_DESTROY to the window's end
    // The class objects of what every sold line makes (the line, the pole display, the shop
    // operation), taken again for each receipt.
    ClassObjectCache m_classObjects;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    // The keypad keys: their clicks have no map entry and arrive here.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void FindScaleDriver();
    void LoadDecoders();
    void SubscribeToBarcodes();
    void StyleKeys();
    void ShowCategoryTree();
    // The placeholder's rectangle in client coordinates becomes the grid's area.
    void TakeGridArea();
    void ShowOnPole(ReceiptLineHolder& line, _IPersistentObjectPtr& product);
    void SetCancelIcons(bool receiptOpen);
    // The screen shows no receipt open; the receipt is no longer held.
    void LetReceiptGo();
    // An unpriced product's price is asked for (the typed amount is VAT included). false: the
    // pad ended without its OK, or the screen was closed while it was open; the sale is dropped.
    bool PriceLine(ReceiptLineHolder& line, double price);
    // A receipt is opened, dated and saved for the line when none is open.
    void OpenReceipt();
    // The priced line goes into the receipt (opened for it when none is), its row into the
    // list and the new total onto the display, as one transaction of the shop: a failure
    // leaves nothing of it stored and the screen as it was, and is raised.
    void AddSoldLine(ReceiptLineHolder& line, ShopOperationScope& writes);
    // A new receipt line; E_NOINTERFACE leaves it empty, other failures are raised.
    ReceiptLineHolder NewLine();
    // A product's new line, named after it, as a key press or a scan starts it: the screen
    // stops showing the last change given and shows a receipt under way.
    ReceiptLineHolder StartProductLine(_IPersistentObjectPtr& object);
    // The product's VAT and the price onto its line; returns the VAT rate.
    double PriceProductLine(ReceiptLineHolder& line, _IInventoryItemPtr& product, double price);
    // The line becomes the product's sold line: its kind, no group, the product itself.
    void TieProductLine(ReceiptLineHolder& line, _IInventoryItemPtr& product);
    // A sale that finds no receipt open (one whose closing was in doubt may turn out closed)
    // starts one: the class objects are taken anew.
    void StartSale();
    // Runs the price pad: the host is told that the screen is modal meanwhile, and scans are
    // kept for later. false, the kept scans dropped, unless the pad ended with its OK and the
    // screen's window is still there.
    bool AskPrice(CString* entry);
    // One scanned code, sold now.
    void SellScanned(_bstr_t code);
    // The scans kept while a price pad was open, once none is; their source was answered
    // already, so a failing one is dropped.
    void SellPendingScans();
    // A typed quantity of 0 (a lone separator reads as 0): refused as the pad refuses an empty
    // entry, so the press or scan sells nothing and the entry stays to be corrected.
    bool TypedZero() const;
    // No discount: both values 0 and both discount keys back to their resting face.
    void ClearDiscounts();
    // One discount key back to its resting face: unchecked, its plain sign, the plain icon.
    void ReleaseDiscountKey(CRoundFlatButton& key, LPCSTR sign);
    // One discount key pressed, showing the discount given.
    void PressDiscountKey(CRoundFlatButton& key, const CString& label);
    // The discount keys show the screen's discounts: the amount's key when there is one,
    // else the percentage's, with its value and sign.
    void ShowDiscountKeys();
    // A discount that would leave the customer less than nothing to pay: a percentage above
    // 100, an amount above the receipt's total before its discount.
    bool DiscountTooLarge(double value, bool percent);
    // A checked discount key: the typed entry becomes the receipt's only discount.
    void GiveDiscount(CRoundFlatButton& key, LPCSTR sign, bool percent);
    // Either of the above as one operation of the shop, once a discount too large was refused
    // (with a message; the entry stays as typed); a failure leaves the receipt's and the
    // screen's discounts as they were.
    void OnDiscount(bool percent);
    // An unchecked discount key: that kind of discount is taken off the receipt.
    void CancelDiscount(CRoundFlatButton& key, LPCSTR sign, bool percent);
    _IReceiptLinePtr SelectedLine();
    void MoveSelection(int step);
};
