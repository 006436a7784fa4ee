/* Resource ids the framework knows, for .rc files and code alike. */
#ifndef AFXRES_H
#define AFXRES_H

#ifdef RC_INVOKED
#include <winresrc.h>
#endif

#define IDC_STATIC (-1)

/* A module's application title; the name of an application object built without one. */
#define AFX_IDS_APP_TITLE 0xE000

#endif
