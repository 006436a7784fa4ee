// Finding the dialog row of a document kind, and the map's method that answers a document
// with it.
#include "DocumentDialog.h"
#include <Retail_ptr.h>

using namespace host;
using namespace shop;

CComPtr<DocumentDialog> DocumentDialog::OfKind(long kind)
{
    auto found = SelectObjects<DocumentDialog>(L"DocumentKind = " + std::to_wstring(kind));
    if (found.empty())
        Fail(E_INVALIDARG, L"No dialog edits documents of kind " + std::to_wstring(kind));
    return DocumentDialog::Own(found.front());
}

STDMETHODIMP DocumentDialogMap::GetDocumentDialog(IUnknown* document, IUnknown** dialog)
{
    return ShopCall(L"DocumentDialogMap::GetDocumentDialog", IID__IDocumentDialogMap, [&] {
        CheckOut(dialog);
        *dialog = nullptr;
        _ISalesDocumentPtr d = _ISalesDocumentPtr::QueryFrom(document);
        if (d == 0)
            Fail(E_INVALIDARG, L"The object is not a sales document");
        PutInterface(dialog, DocumentDialog::OfKind(d->GetKind())->GetUnknown());
    });
}
