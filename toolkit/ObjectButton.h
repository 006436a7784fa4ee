// One button of the touch button grid: a rounded flat button that stands for one object of
// the host's object model and hands its click to the hosting dialog's ButtonAreaHost. Its
// click entry comes before the flat button's, so a click plays no sound, opens no menu or
// link and reaches the dialog only through ButtonAreaHost, never as a BN_CLICKED command.
#pragma once

#include "CRoundFlatButton.h"

#include <Durvance_ptr.h>

class CDialog;

class ObjectButton : public CRoundFlatButton {
    DECLARE_DYNAMIC(ObjectButton)
public:
    explicit ObjectButton(CDialog* host);
    ~ObjectButton() override;

    CDialog* m_host;
    _IPersistentObjectPtr m_object;

protected:
    void OnClicked();

    DECLARE_MESSAGE_MAP()
};
