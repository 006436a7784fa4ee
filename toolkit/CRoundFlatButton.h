// The flat button of the keys and of the touch grid: a CFlatButton with a rounded-corners
// setting that it keeps but does not draw (it draws exactly as CFlatButton).
#pragma once

#include "CFlatButton.h"

class CRoundFlatButton : public CFlatButton {
    DECLARE_DYNAMIC(CRoundFlatButton)
public:
    CRoundFlatButton();

    int SetRoundedCorners(BOOL rounded, BOOL repaint = TRUE);

    BOOL m_rounded;

protected:
    DECLARE_MESSAGE_MAP()
};
