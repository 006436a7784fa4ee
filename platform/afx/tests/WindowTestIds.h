/* Ids of the window tests' templates and controls, shared by the test program, the dialog
   DLL and their .rc files. */
#ifndef WINDOWTESTIDS_H
#define WINDOWTESTIDS_H

#define IDD_CONTROL 100     /* owner-drawn button, edit, ActiveX control, Greek static */
#define IDD_MISSING 101     /* an ActiveX item whose class nobody registered */
#define IDD_MODAL 102       /* two edits for focus moves, OK, Cancel */
#define IDD_DDX 103         /* text, number and check box for data exchange */
#define IDD_MODULE 110      /* the dialog DLL's own template */

#define IDB_SWATCH 200     /* 4 x 2 bitmap: top row red, bottom row blue */
#define IDI_SCALE 201      /* 16 x 16 green icon */

#define IDC_DRAWN 1001
#define IDC_DRAWN2 1002
#define IDC_EDIT 1003
#define IDC_LABEL 1004
#define IDC_CONTROL 1005
#define IDC_EDIT2 1006
#define IDC_NUMBER 1007
#define IDC_CHECK 1008

#endif
