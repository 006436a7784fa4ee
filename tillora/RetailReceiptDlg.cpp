// The receipt screen: construction, start-up, layout, clean-up and showing.
#include "RetailReceiptDlg.h"
#include "KeypadKeys.h"
#include "ReceiptResource.h"
#include "TellerDialogShow.h"

#include <AtlAdvise.h>
#include <BestEffort.h>
#include <Pondera_ptr.h>

namespace {

const COLORREF kCommandColour = 0xF2AA84;

// Digit keys 0 to 9.
const int kDigitIds[10] = { IDC_KEY_0, IDC_KEY_1, IDC_KEY_2, IDC_KEY_3, IDC_KEY_4,
                            IDC_KEY_5, IDC_KEY_6, IDC_KEY_7, IDC_KEY_8, IDC_KEY_9 };

void SetKeyColour(CFlatButton& key, COLORREF colour)
{
    key.SetStateColor(CFlatButton::BTN_BK_NORMAL, colour, FALSE);
    key.SetStateColor(CFlatButton::BTN_BK_HOT, colour, FALSE);
}

// A rounded key in the keypad's font, colour and border.
void StyleKey(CRoundFlatButton& key, CFont* font, COLORREF colour)
{
    key.SetRoundedCorners(TRUE, TRUE);
    if (font)
        key.CopyTextFont(font);
    SetKeyColour(key, colour);
    key.EnableBorder(TRUE, TRUE);
}

}   // namespace

BEGIN_MESSAGE_MAP(RetailReceiptDlg, CBasicDlg)
    ON_BN_CLICKED(IDC_TOTAL, OnTotalChange)
    ON_BN_CLICKED(IDC_SELECT_PREVIOUS, OnSelectPrevious)
    ON_BN_CLICKED(IDC_QUANTITY_UP, OnQuantityUp)
    ON_BN_CLICKED(IDC_QUANTITY_DOWN, OnQuantityDown)
    ON_BN_CLICKED(IDC_SELECT_NEXT, OnSelectNext)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_PARK, OnParkRecall)
    ON_BN_CLICKED(IDC_NO_DOCUMENT, OnNoDocument)
    ON_BN_CLICKED(IDC_DISCOUNT_PERCENT, OnDiscountPercent)
    ON_BN_CLICKED(IDC_DISCOUNT_AMOUNT, OnDiscountAmount)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(RetailReceiptDlg, CBasicDlg)
    ON_EVENT(RetailReceiptDlg, IDC_CATEGORY_TREE, 1, OnCategorySelected, VTS_NONE)
END_EVENTSINK_MAP()

RetailReceiptDlg::RetailReceiptDlg(CWnd* parent)
    : CBasicDlg(IDD_RETAILRECEIPT, parent), m_list(this), m_typing(false), m_changeShown(0.0),
      m_discountPercent(0.0), m_discountAmount(0.0), m_parkedDiscountPercent(0.0), m_parkedDiscountAmount(0.0),
      m_parkedFlushFailed(false),
      m_noDocument(0), m_buttonArea(this), m_lastSize(0, 0), m_barcodeCookie(0), m_barcodeOwnerRefs(0), m_cancelFace(-1), m_pricing(0), m_destroyHold(nullptr)
{
    const int keypad = ANCHOR_RIGHT | ANCHOR_BOTTOM;
    CRoundFlatButton* keys[] = { &m_okButton, &m_parkButton, &m_cancelButton, &m_clearKey, &m_pointKey,
                                 &m_percentButton, &m_amountButton, &m_totalButton, &m_selectUpButton,
                                 &m_quantityDownButton, &m_selectDownButton, &m_quantityUpButton };
    for (CRoundFlatButton* key : keys)
        key->m_anchor = keypad;
    for (CRoundFlatButton& key : m_digitKeys)
        key.m_anchor = keypad;
    m_display.m_anchor = keypad;
    m_list.m_anchor = ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM;
    m_treeCtrl.m_anchor = ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_BOTTOM;
    m_buttonPlaceholder.m_anchor = ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM;
    m_noDocumentButton.m_anchor = ANCHOR_LEFT | ANCHOR_TOP;
}

// A live window goes first, so that its clean-up (open receipt, parked one) runs; one already
// in its WM_DESTROY (whose clean-up let the owner go) is left to finish.
RetailReceiptDlg::~RetailReceiptDlg()
{
    BestEffort(Dropped::InTeardown, [&] {
        if (m_hWnd && ::IsWindow(m_hWnd) && !(m_nFlags & WF_DESTROYING))
            DestroyWindow();
    });
}

BOOL RetailReceiptDlg::DestroyWindow()
{
    return CWnd::DestroyWindow();
}

long RetailReceiptDlg::Initialize(ReceiptUnknown)
{
    return 0;
}

// A second Show while the window exists does nothing: one window, one barcode subscription.
long RetailReceiptDlg::Show(ReceiptUnknown, long parentWindow, long)
{
    if (m_hWnd)
        return 0;
    if (parentWindow == 0) {
        DoModalFullScreen();
        return 0;
    }
    CreateEmbedded(*this, parentWindow);
    return 0;
}

void RetailReceiptDlg::DoDataExchange(CDataExchange* pDX)
{
    CBasicDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_okButton);
    DDX_Control(pDX, IDC_LINE_LIST, m_list);
    DDX_Control(pDX, IDC_PARK, m_parkButton);
    DDX_Control(pDX, IDC_CATEGORY_TREE, m_treeCtrl);
    DDX_Control(pDX, IDCANCEL, m_cancelButton);
    for (int i = 0; i < 10; ++i)
        DDX_Control(pDX, kDigitIds[i], m_digitKeys[i]);
    DDX_Control(pDX, IDC_KEY_CLEAR, m_clearKey);
    DDX_Control(pDX, IDC_KEY_POINT, m_pointKey);
    DDX_Control(pDX, IDC_DISPLAY, m_display);
    DDX_Control(pDX, IDC_BUTTON_PLACEHOLDER, m_buttonPlaceholder);
    DDX_Control(pDX, IDC_DISCOUNT_PERCENT, m_percentButton);
    DDX_Control(pDX, IDC_DISCOUNT_AMOUNT, m_amountButton);
    DDX_Control(pDX, IDC_TOTAL, m_totalButton);
    DDX_Control(pDX, IDC_SELECT_PREVIOUS, m_selectUpButton);
    DDX_Control(pDX, IDC_QUANTITY_DOWN, m_quantityDownButton);
    DDX_Control(pDX, IDC_SELECT_NEXT, m_selectDownButton);
    DDX_Control(pDX, IDC_QUANTITY_UP, m_quantityUpButton);
    DDX_Text(pDX, IDC_DISPLAY, m_displayText);
    DDX_Control(pDX, IDC_NO_DOCUMENT, m_noDocumentButton);
    DDX_Check(pDX, IDC_NO_DOCUMENT, m_noDocument);
}

BOOL RetailReceiptDlg::OnInitDialog()
{
    FindScaleDriver();
    LoadDecoders();
    m_lastSize = CSize(0, 0);
    CBasicDlg::OnInitDialog();
    m_guestFlag = 1;
    // Without settings the screen shows no second amount and subscribes to no scanner.
    BestEffort<_com_error>(Dropped::Optional, [&] {
        if (!m_settings) {
            _IObjectContainerPtr store(CLSID_RetailSettingsStore, nullptr, CLSCTX_ALL);
            _IObjectCollectionPtr all = store->GetAll();
            if (all->GetCount() > 0)
                m_settings = _IRetailSettingsPtr::QueryFrom(all->Item(1).GetInterfacePtr());
        }
    });
    SubscribeToBarcodes();
    BestEffort<_com_error>(Dropped::Optional, [&] { m_list.FillFromShortCollection(_IItemCollectionPtr(), TRUE); });
    m_display.SetCharHeight(20).SetFaceName("Verdana").ShowStaticEdge(TRUE).SetBackgroundColor(kDisplayColour);
    StyleKeys();
    ShowCategoryTree();
    TakeGridArea();
    CRect window;
    GetWindowRect(&window);
    m_lastSize = CSize(window.Width(), window.Height());
    m_totalButton.EnableWindow(TRUE);
    if (::IsWindow(m_buttonPlaceholder.m_hWnd))
        m_buttonPlaceholder.ShowWindow(SW_HIDE);
    return TRUE;
}

// The driver of the first station named "ScaleMonitor"; any failure leaves the screen
// without a scale.
void RetailReceiptDlg::FindScaleDriver()
{
    try {
        _IObjectContainerPtr stations(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
        _IObjectCollectionPtr all = stations->GetAll();
        const long count = all->GetCount();
        for (long i = 1; i <= count; ++i) {
            _IPersistentObjectPtr station = all->Item(i);
            IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
            if (!scale)
                _com_issue_error(E_NOINTERFACE);
            if (station->GetName() != _bstr_t(L"ScaleMonitor"))
                continue;
            HRESULT hr = m_scaleDriver.CreateInstance(CLSID_ScaleDriver, nullptr, CLSCTX_ALL);
            if (FAILED(hr) && hr != E_NOINTERFACE)
                _com_issue_error(hr);
            if (m_scaleDriver) {
                m_scaleDriver->SetPort(scale->get_ComPort());
                m_scaleDriver->Open();
            }
            break;
        }
    } catch (const _com_error&) {
        m_scaleDriver = nullptr;
    }
}

// Cleared first: a window made again after an earlier one loads its decoders anew. Items
// without the decoder interface are left out, so a scan never meets an empty holder.
void RetailReceiptDlg::LoadDecoders()
{
    m_decoders.clear();
    // No decoders: labels are not decoded; plain codes still sell.
    BestEffort<_com_error>(Dropped::Optional, [&] {
        _IObjectContainerPtr store(CLSID_DecoderStore, nullptr, CLSCTX_ALL);
        _IObjectCollectionPtr all = store->GetAll();
        const long count = all->GetCount();
        for (long i = 1; i <= count; ++i) {
            _IBarcodeDecoderPtr decoder = _IBarcodeDecoderPtr::QueryFrom(all->Item(i).GetInterfacePtr());
            if (decoder)
                m_decoders[static_cast<long>(m_decoders.size())] = decoder;
        }
    });
}

void RetailReceiptDlg::SubscribeToBarcodes()
{
    if (!m_settings || m_barcodeSource)
        return;
    try {
        _IBarcodeSettingsPtr settings = _IBarcodeSettingsPtr::QueryFrom(m_settings->GetBarcodeSettings().GetInterfacePtr());
        if (!settings)
            return;
        m_barcodeSource = _IBarcodeSourcePtr::QueryFrom(settings->GetBarcodeSource().GetInterfacePtr());
        if (m_barcodeSource && m_handler) {
            IUnknown* owner = GetOwnerUnknown();
            const long before = RefCountOf(owner);
            AtlAdvise(m_barcodeSource.GetInterfacePtr(), owner, __uuidof(_IBarcodeClient), &m_barcodeCookie);
            m_barcodeOwnerRefs = RefCountOf(owner) - before;
            if (m_barcodeOwnerRefs < 0)
                m_barcodeOwnerRefs = 0;
            m_ownerRefsHeld += m_barcodeOwnerRefs;
        }
    } catch (const _com_error&) {
        m_barcodeSource = nullptr;
    }
}

void RetailReceiptDlg::StyleKeys()
{
    CFont keyFont;
    CreateKeypadFont(&keyFont);

    m_okButton.LoadIcons(IDI_OK, IDI_OK_PRESSED);
    SetKeyColour(m_totalButton, kCommandColour);
    m_totalButton.LoadIcons(IDI_TOTAL, IDI_TOTAL_PRESSED);
    StyleKey(m_selectDownButton, &keyFont, kKeyColour);
    m_selectDownButton.LoadIcons(IDI_SELECT_NEXT);
    StyleKey(m_clearKey, &keyFont, kKeyColour);
    StyleKey(m_selectUpButton, &keyFont, kKeyColour);
    m_selectUpButton.LoadIcons(IDI_SELECT_PREVIOUS);
    StyleKey(m_quantityDownButton, &keyFont, kKeyColour);
    m_quantityDownButton.LoadIcons(IDI_QUANTITY_DOWN);
    StyleKey(m_quantityUpButton, &keyFont, kKeyColour);
    m_quantityUpButton.LoadIcons(IDI_QUANTITY_UP);
    m_keyFaces.Show(m_cancelButton, IDI_CANCEL, IDI_CANCEL_PRESSED);
    m_cancelFace = 0;
    StyleKey(m_cancelButton, &keyFont, kCommandColour);
    StyleKey(m_parkButton, nullptr, kCommandColour);
    for (CRoundFlatButton& key : m_digitKeys)
        StyleKey(key, &keyFont, kKeyColour);
    StyleKey(m_clearKey, &keyFont, kKeyColour);
    StyleKey(m_pointKey, &keyFont, kKeyColour);
    m_keyFaces.Show(m_percentButton, IDI_UNCHECKED);
    m_keyFaces.Show(m_amountButton, IDI_UNCHECKED);
    m_keyFaces.Show(m_noDocumentButton, IDI_UNCHECKED);
}

// The product source and its category tree, the root named as the settings say.
void RetailReceiptDlg::ShowCategoryTree()
{
    // No categories to choose from; barcodes still sell.
    BestEffort<_com_error>(Dropped::Optional, [&] {
        _IObjectContainerPtr sources;
        sources.CreateInstance(CLSID_ItemSourceStore, nullptr, CLSCTX_ALL);
        if (!sources)
            return;
        m_itemSource = _IItemSourcePtr::QueryFrom(sources->GetAll()->Item(1).GetInterfacePtr());
        if (!m_itemSource)
            return;
        ReceiptUnknown root = m_itemSource->GetCategoryRoot();
        if (m_settings)
            _IPersistentObjectPtr::QueryFrom(root.GetInterfacePtr())->SetName(m_settings->GetCategoryRootName());
        m_tree = _IComposTreeViewPtr::QueryFrom(m_treeCtrl.GetControlUnknown());
        if (m_tree) {
            m_tree->SetRoot(_IComponentPtr::QueryFrom(root.GetInterfacePtr()), 1);
            m_tree->SetMode(1);
        }
    });
}

void RetailReceiptDlg::TakeGridArea()
{
    CRect area;
    m_buttonPlaceholder.GetWindowRect(&area);
    ScreenToClient(&area);
    m_buttonArea.AvailableArea = area;
    m_buttonArea.m_host = this;
}

void RetailReceiptDlg::Resize(int cx, int cy)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_lastSize.cx == 0) {
        CBasicDlg::Resize(cx, cy);
        return;
    }
    const int dx = cx - m_lastSize.cx;
    const int dy = cy - m_lastSize.cy;
    m_lastSize = CSize(cx, cy);
    CBasicDlg::Resize(cx, cy);
    CRect area;
    m_buttonPlaceholder.GetWindowRect(&area);
    area.right += dx;
    area.bottom += dy;
    ScreenToClient(&area);
    m_buttonPlaceholder.MoveWindow(&area, TRUE);
    TakeGridArea();
    m_buttonArea.RemoveAllButtons();
    m_buttonArea.SetObjects(m_products);
    m_buttonArea.Relayout();
}

// Two guards: a receipt that cannot be deleted does not keep the parked one from its
// document. The list control goes with the window: the wrapper lets it go and starts over.
// The barcode source may hold the owner's last reference: the owner is held until the window
// and its controls are all gone (PostNcDestroy).
void RetailReceiptDlg::OnDestroy()
{
    if (m_handler && !m_destroyHold) {
        m_destroyHold = GetOwnerUnknown();
        m_destroyHold->AddRef();
    }
    BestEffort(Dropped::InTeardown, [&] {
        m_pendingScans.clear();
        if (m_barcodeSource) {
            AtlUnadvise(m_barcodeSource.GetInterfacePtr(), __uuidof(_IBarcodeClient), m_barcodeCookie);
            m_barcodeSource = nullptr;
            m_barcodeCookie = 0;
        }
        m_ownerRefsHeld -= m_barcodeOwnerRefs;
        m_barcodeOwnerRefs = 0;
    });
    BestEffort(Dropped::InTeardown, [&] {
        if (m_receipt && !SaleClosedInDoubt()) {
            ReceiptHolder receipt = m_receipt;
            m_receipt = nullptr;
            receipt->Delete(0);
        }
    });
    BestEffort(Dropped::InTeardown, [&] {
        if (m_parkedReceipt) {
            FlushParkedReceipt();
            m_parkedReceipt = nullptr;
            m_parkedDiscountPercent = 0.0;
            m_parkedDiscountAmount = 0.0;
        }
    });
    BestEffort(Dropped::InTeardown, [&] {
        m_tree = nullptr;
        m_list.DetachControl();
        m_list.m_columnsDefined = 0;
        m_buttonArea.RemoveAllButtons();
    });
    CBasicDlg::OnDestroy();
}

void RetailReceiptDlg::PostNcDestroy()
{
    IUnknown* hold = m_destroyHold;
    m_destroyHold = nullptr;
    CBasicDlg::PostNcDestroy();
    // The last call on the window: letting the owner go may delete this dialog now.
    if (hold)
        hold->Release();
}

// The member follows the key at once: the next exchange to the controls (a scan's) writes the
// member back into the key, and OK reads it.
void RetailReceiptDlg::OnNoDocument()
{
    m_noDocument = m_noDocumentButton.GetCheckState();
    m_keyFaces.Show(m_noDocumentButton, m_noDocument == 0 ? IDI_UNCHECKED : IDI_CHECKED);
}
