// Resource ids of the teller dialogs: their templates and controls.
#pragma once

#define IDD_TELLERSLIST                207
#define IDD_TELLER                     208
#define IDD_TELLERORDERS               320

#define IDC_TELLER_NAME_LABEL          201
#define IDC_TELLERS_LIST               205
#define IDC_TELLER_NAME                207
#define IDC_TELLER_PASSWORD            208
#define IDC_TELLER_PRINT               210   // the lists' print button
#define IDC_TELLER_PASSWORD_LABEL      210   // the login form's second label
#define IDC_ORDERS_CITY_TAX            227
#define IDC_ORDERS_TO                  244
#define IDC_ORDERS_WAITER_LABEL        290
#define IDC_ORDERS_LIST                353
#define IDC_ORDERS_SUM                 354
#define IDC_ORDERS_WAITER              378
#define IDC_ORDERS_TO_LABEL            379
#define IDC_ORDERS_FROM_LABEL          380
#define IDC_ORDERS_CASH                381
#define IDC_ORDERS_FROM                382
#define IDC_ORDERS_FIND                383
