// The report engine's tables and methods: the items of a report gathered as lines of text, and
// Print and Preview, which both write the report as a numbered file in the shop's folder.
#include "ReportEngine.h"
#include "PrintLine.h"
#include "ShopCollections.h"
#include "ShopFiles.h"
#include "ShopSwitches.h"
#include <Durvance_ptr.h>

using namespace host;
using namespace shop;

// Gathers a report in memory as lines of text and writes it out when Print or Preview is called.
// The Add methods and Link append to m_lines in call order, and AddObject also hands the caller a
// ReportItem to fill through SetField and mark with Prepare. Output joins the title from SetText,
// the gathered lines and the fields of the prepared items, so these calls must come before it. It
// leaves the gathered state in place, so a Preview followed by a Print writes the same content
// twice.
const ShopTable& ReportNoteTable()
{
    static const ShopTable t = {L"ReportNote", &CLSID_ReportEngine, {}};
    return t;
}

const ShopTable& PrintLineTable()
{
    // Built once, on the first call, so the reference handed out stays valid for later callers.
    static const ShopTable t = {L"PrintLine", &CLSID_ReportEngine, {PRINT_LINE_COLUMNS}};
    return t;
}

namespace {

std::wstring TextOf(const VARIANT& v)
{
    _variant_t t;
    // Answered before the conversion below, which fails for VT_NULL and would print "?" for a
    // column that merely has no value.
    if (V_VT(&v) == VT_EMPTY || V_VT(&v) == VT_NULL)
        return L"";
    if (V_VT(&v) == VT_R8) {  // C locale, whatever the user's separators
        wchar_t buf[64];
        swprintf(buf, 64, L"%.2f", V_R8(&v));
        return buf;
    }
    // A value with no text form shows as "?" and does not stop the report.
    if (FAILED(VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_BSTR)))
        return L"?";
    // The length comes from the BSTR itself, so text with embedded null characters is not cut
    // short.
    return std::wstring(t.bstrVal, SysStringLen(t.bstrVal));
}

} // namespace

STDMETHODIMP ReportItem::GetObject(IUnknown** object)
{
    return ComCall(L"ReportItem::GetObject", IID__IReportItem, [&] { PutInterface(object, m_object); });
}

STDMETHODIMP ReportItem::Prepare()
{
    // Only sets a flag: Output reads the fields when it writes, so values set after Prepare still
    // get into the report.
    return ComCall(L"ReportItem::Prepare", IID__IReportItem, [&] { m_prepared = true; });
}

STDMETHODIMP ReportItem::SetField(BSTR column, VARIANT value)
{
    return ComCall(L"ReportItem::SetField", IID__IFieldBag, [&] { m_fields.Set(FromBstr(column), value); });
}

STDMETHODIMP ReportItem::GetField(BSTR column, VARIANT* value)
{
    return ComCall(L"ReportItem::GetField", IID__IFieldBag, [&] {
        CheckOut(value);
        // A column that was never set thus comes back as VT_EMPTY, with success.
        VariantInit(value);
        if (const VARIANT* v = m_fields.Find(FromBstr(column)))
            PutVariant(value, *v);
    });
}

STDMETHODIMP ReportItem::Reserved3() { return ComCall(L"ReportItem::Reserved3", IID__IFieldBag, [] { NotImplemented(); }); }
STDMETHODIMP ReportItem::Reserved4() { return ComCall(L"ReportItem::Reserved4", IID__IFieldBag, [] { NotImplemented(); }); }
STDMETHODIMP ReportItem::Reserved5() { return ComCall(L"ReportItem::Reserved5", IID__IFieldBag, [] { NotImplemented(); }); }

// One line for an object: its class and name, and for a print line what it prints.
std::wstring ReportEngine::Describe(IUnknown* object)
{
    if (!object)
        return L"(none)";
    std::wstring text;
    // An object without this interface is no error; its text just lacks the class and name.
    _IPersistentObjectPtr p = _IPersistentObjectPtr::QueryFrom(object);
    if (p != 0) {
        _variant_t cls = p->GetClassID();
        text = TextOf(cls) + L" \"" + FromBstr(p->GetName()) + L"\"";
    }
    if (CComPtr<PrintLine> line = PrintLine::Own(object)) {
        for (const wchar_t* c : {L"Quantity", L"Price", L"VatRate", L"Amount", L"VatAmount", L"NetAmount", L"UnitText"})
            text += std::wstring(L" ") + c + L"=" + TextOf(*line->Fields().Find(c));
    }
    return text;
}

STDMETHODIMP ReportEngine::AddCollection(GUID key, _IObjectCollection* collection)
{
    return ShopCall(L"ReportEngine::AddCollection", IID__IReportEngine, [&] {
        m_lines.push_back(L"collection " + BracedText(key) + L":");
        for (auto& item : ItemsOf(_IObjectCollectionPtr(collection)))
            m_lines.push_back(L"  " + Describe(item));
    });
}

STDMETHODIMP ReportEngine::AddObject(GUID key, IUnknown* object, long option, IUnknown** item)
{
    return ShopCall(L"ReportEngine::AddObject", IID__IReportEngine, [&] {
        // The out pointer is checked and cleared before anything is gathered, so a bad call adds
        // no line and a failed one returns null.
        CheckOut(item);
        *item = nullptr;
        CComObject<ReportItem>* made = nullptr;
        HRESULT hr = CComObject<ReportItem>::CreateInstance(&made);
        if (FAILED(hr))
            Fail(hr, L"The report item cannot be made");
        // CreateInstance returns an object with a reference count of zero; this takes the first
        // reference, so the item is freed if a later step throws.
        CComPtr<ReportItem> hold(made);
        made->m_object = object;
        // The engine and the caller share this one item, which is how fields set later reach
        // Output.
        m_items.push_back(hold);
        // The object is described now, so changes made to it after this call do not show in the
        // report.
        m_lines.push_back(L"object " + BracedText(key) + L" (" + std::to_wstring(option) + L"): " + Describe(object));
        PutInterface(item, made->GetUnknown());
    });
}

STDMETHODIMP ReportEngine::AddRelation(GUID key, IUnknown* object, _IObjectCollection* collection, long option)
{
    return ShopCall(L"ReportEngine::AddRelation", IID__IReportEngine, [&] {
        // A null collection is reported as 0 objects.
        long count = collection ? _IObjectCollectionPtr(collection)->GetCount() : 0;
        m_lines.push_back(L"relation " + BracedText(key) + L" (" + std::to_wstring(option) + L"): " + Describe(object) +
                          L" -> " + std::to_wstring(count) + L" objects");
    });
}

STDMETHODIMP ReportEngine::Link(GUID key, IUnknown* first, IUnknown* second)
{
    return ShopCall(L"ReportEngine::Link", IID__IReportEngine, [&] {
        m_lines.push_back(L"link " + BracedText(key) + L": " + Describe(first) + L" -- " + Describe(second));
    });
}

STDMETHODIMP ReportEngine::GetText(BSTR* text)
{
    return ShopCall(L"ReportEngine::GetText", IID__IReportEngine, [&] { PutBstr(text, m_text); });
}

STDMETHODIMP ReportEngine::SetText(BSTR text)
{
    return ShopCall(L"ReportEngine::SetText", IID__IReportEngine, [&] { m_text = FromBstr(text); });
}

// Print and Preview differ only in the name they pass as where, which goes to ShopCall.
HRESULT ReportEngine::Output(const wchar_t* where, BSTR printer)
{
    return ShopCall(where, IID__IReportEngine, [&] {
        std::wstring text = L"Report \"" + m_text + L"\" for printer \"" + FromBstr(printer) + L"\"\r\n";
        for (const auto& line : m_lines)
            text += line + L"\r\n";
        // The fields follow all the gathered lines, in the order the items were added, and do not
        // stand beside their object's line.
        for (const auto& item : m_items) {
            if (!item->m_prepared)
                continue;
            for (size_t i = 0; i < item->m_fields.Count(); ++i)
                text += L"field " + item->m_fields.NameAt(i) + L" = " + TextOf(item->m_fields.ValueAt(i)) + L"\r\n";
        }
        // Without a printer name the file is named after "report".
        WriteNumberedText(ShopFolder(), L"Reports", FromBstr(printer).empty() ? L"report" : FromBstr(printer), text);
    });
}

STDMETHODIMP ReportEngine::Print(BSTR printer) { return Output(L"ReportEngine::Print", printer); }
STDMETHODIMP ReportEngine::Preview(BSTR printer) { return Output(L"ReportEngine::Preview", printer); }

// Gives each reserved method of the interface a body that fails through NotImplemented, with
// #Method putting its own name into the call.
#define ENGINE_RESERVED(Method) \
    STDMETHODIMP ReportEngine::Method() { return ShopCall(L"ReportEngine::" #Method, IID__IReportEngine, [] { NotImplemented(); }); }
ENGINE_RESERVED(Reserved3)
ENGINE_RESERVED(Reserved5)
ENGINE_RESERVED(Reserved9)
ENGINE_RESERVED(Reserved10)
ENGINE_RESERVED(Reserved11)
ENGINE_RESERVED(Reserved12)
#undef ENGINE_RESERVED
