// Resource and control ids of the receipt screen and its keypad dialog.
#pragma once

#define IDD_RETAILRECEIPT       201
#define IDD_QUANTITY            204

// Keypad keys, shared by both dialogs.
#define IDC_KEY_7               265
#define IDC_KEY_4               267
#define IDC_KEY_1               268
#define IDC_KEY_0               269
#define IDC_KEY_8               270
#define IDC_KEY_5               271
#define IDC_KEY_2               272
#define IDC_KEY_CLEAR           273
#define IDC_KEY_9               274
#define IDC_KEY_6               275
#define IDC_KEY_3               276
#define IDC_KEY_POINT           277
#define IDC_DISPLAY             264

// Receipt screen controls.
#define IDC_TOTAL               5
#define IDC_QUANTITY_DOWN       223
#define IDC_SELECT_NEXT         224
#define IDC_QUANTITY_UP         225
#define IDC_CATEGORY_TREE       266
#define IDC_LINE_LIST           294
#define IDC_PARK                308
#define IDC_DISCOUNT_PERCENT    393
#define IDC_DISCOUNT_AMOUNT     394
#define IDC_BUTTON_PLACEHOLDER  404
#define IDC_SELECT_PREVIOUS     426
#define IDC_NO_DOCUMENT         428

// Column headers of the line list.
#define IDS_COLUMN_PRICE        110
#define IDS_COLUMN_QUANTITY     225
#define IDS_COLUMN_PRODUCTS     325
// The park button while a receipt is parked.
#define IDS_RECALL              326
// A discount larger than what the customer pays.
#define IDS_DISCOUNT_TOO_LARGE  327

// Icons of the keys (first image, pressed image).
#define IDI_CHECKED             160
#define IDI_UNCHECKED           161
#define IDI_OK                  191
#define IDI_OK_PRESSED          192
#define IDI_CANCEL              195
#define IDI_CANCEL_PRESSED      196
#define IDI_CANCEL_RECEIPT      216
#define IDI_CANCEL_RECEIPT_PRESSED 217
#define IDI_TOTAL               219
#define IDI_TOTAL_PRESSED       220
#define IDI_QUANTITY_DOWN       226
#define IDI_SELECT_PREVIOUS     388
#define IDI_SELECT_NEXT         389
#define IDI_QUANTITY_UP         392
