// Resource ids of the dialog tests.
#pragma once

#define IDD_BASIC 301
#define IDD_LAYOUT 302
#define IDD_DUPLICATE 303
#define IDD_KEYS 304
#define IDD_MISSING_TEMPLATE 399

// Control ids are numbered across the dialogs without repeating a value, so a message map entry
// such as TestDlg's for IDC_ACT, 1004, matches no other name here. A new control needs a value not
// yet in the list.
#define IDC_EDIT1 1001
#define IDC_EDIT2 1002
#define IDC_COMBO 1003
#define IDC_ACT 1004

#define IDC_LT 1101
#define IDC_RB 1102
#define IDC_LTRB 1103
#define IDC_R 1104
#define IDC_B 1105
#define IDC_LR 1106
#define IDC_TB 1107
#define IDC_NONE 1108
#define IDC_ATZERO 1109
#define IDC_BUTTON 1110
#define IDC_LABEL 1111
#define IDC_COMBO2 1112
#define IDC_ITEM 1113
#define IDC_PROGRESS 1120
#define IDC_HIDDEN 1121
#define IDC_DISABLED 1122
#define IDC_NOTAB 1123
#define IDC_DRAWN 1124
#define IDC_ATEDGE 1125

#define IDC_DUP 1200
#define IDC_DUP_LAST 1201

#define IDC_FORWARD 1301

#define IDS_TOOLKIT_NAME 100
#define IDS_TEXT 101
#define IDS_CAPTION 102
