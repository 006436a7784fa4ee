// The rounded flat button: the rounded-corners setting it keeps (drawing is CFlatButton's).
#include "CRoundFlatButton.h"

IMPLEMENT_DYNAMIC(CRoundFlatButton, CFlatButton)

BEGIN_MESSAGE_MAP(CRoundFlatButton, CFlatButton)
END_MESSAGE_MAP()

CRoundFlatButton::CRoundFlatButton() : m_rounded(FALSE) {}

int CRoundFlatButton::SetRoundedCorners(BOOL rounded, BOOL repaint)
{
    m_rounded = rounded;
    Repaint(repaint);
    return BUTTON_OK;
}
