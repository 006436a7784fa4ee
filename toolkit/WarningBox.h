// Warning message boxes of the toolkit. They go through the framework's process-wide
// message-box hook when one is installed (tests answer them there).
#pragma once

#include <afx.h>

// MB_ICONEXCLAMATION added to the style; an empty caption is "Toskel Software"; no owner.
int ShowWarningBox(LPCSTR text, LPCSTR caption, UINT style);
// Texts from the module's string table; caption id 0 is string 100, the module's name.
int MessageBoxFromIds(UINT textId, UINT captionId, UINT style);
int MessageBoxWithIdCaption(LPCSTR text, UINT style);
// Tells the user that an administrator may do it: the detail and a Yes/No choice when the
// host's current user is the administrator, else a hint to try as Administrator. A failing
// session or user raises _com_error.
int ShowAdministratorHint(LPCSTR message, LPCSTR detail, LPCSTR caption);
