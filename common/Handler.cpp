// Handler's construction and destruction switch to the module's framework state, as every
// entry from COM into framework code does.
#include "Handler.h"

#include <afxwin.h>

Handler::Handler()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
}

Handler::~Handler()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
}

long Handler::Handle(long, long, long, long)
{
    return 0;
}
