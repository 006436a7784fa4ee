// The touch grid's object button.
#include "ObjectButton.h"
#include "ButtonAreaHost.h"

#include <afxwin.h>

// Hands a click, together with m_object, to the host dialog if that also implements
// ButtonAreaHost; with a null or other host the click does nothing.
IMPLEMENT_DYNAMIC(ObjectButton, CRoundFlatButton)

BEGIN_MESSAGE_MAP(ObjectButton, CRoundFlatButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

ObjectButton::ObjectButton(CDialog* host) : m_host(host) {}

ObjectButton::~ObjectButton()
{
    m_object = 0;
}

void ObjectButton::OnClicked()
{
    if (ButtonAreaHost* host = dynamic_cast<ButtonAreaHost*>(m_host))
        host->OnButtonClicked(this, m_object);
}
