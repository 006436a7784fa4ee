// The framework as a module includes it: the core plus the application object and
// message boxes. Windows and dialogs are still to come.
#pragma once

#include "afx.h"
#include "CWinApp.h"
#include "AfxMessageBox.h"
