// Joining a query's text with its source's: which of the two is the statement, and a depth
// limit on the source chain so a query that leads back to itself fails instead of recursing.
#include "QueryObject.h"
#include "ComOut.h"
#include "SqlText.h"
#include <Durvance_ptr.h>

using namespace host;

namespace {

// Sources are other query objects; a chain that leads back to itself would never end.
const int kMaxSourceDepth = 16;
thread_local int t_depth = 0;

bool IsStatement(const std::wstring& text)
{
    size_t b = text.find_first_not_of(L" \t\r\n(");
    return b != std::wstring::npos && EqualsNoCase(text.substr(b, 6), L"SELECT");
}

std::wstring Trimmed(const std::wstring& text)
{
    size_t b = text.find_first_not_of(L" \t\r\n");
    size_t e = text.find_last_not_of(L" \t\r\n");
    return b == std::wstring::npos ? std::wstring() : text.substr(b, e - b + 1);
}

} // namespace

STDMETHODIMP QueryObject::SetSource(_IQuery* sourceQuery)
{
    return ComCall(L"QueryObject::SetSource", IID__IQuery, [&] {
        CComPtr<IUnknown> self, other;
        QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self));
        if (sourceQuery)
            sourceQuery->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other));
        if (self == other)
            Fail(E_INVALIDARG, L"A query cannot be its own source");
        m_source = sourceQuery;
    });
}

STDMETHODIMP QueryObject::Reserved2()
{
    return ComCall(L"QueryObject::Reserved2", IID__IQuery, [] { NotImplemented(); });
}

STDMETHODIMP QueryObject::GetText(BSTR* text)
{
    return ComCall(L"QueryObject::GetText", IID__IQuery, [&] {
        CheckOut(text);
        *text = nullptr;
        std::wstring own = Trimmed(m_text);
        std::wstring source;
        if (m_source) {
            if (t_depth >= kMaxSourceDepth)
                Fail(E_INVALIDARG, L"The query's sources lead back to itself");
            ++t_depth;
            try {
                source = Trimmed(FromBstr(_IQueryPtr(m_source.p)->GetText()));
            } catch (...) {
                --t_depth;
                throw;
            }
            --t_depth;
        }
        std::wstring full;
        if (source.empty())
            full = m_text;
        else if (own.empty())
            full = source;
        else if (IsStatement(source) && !IsStatement(own))
            full = source + L" " + own;
        else
            full = own + L" " + source;
        PutBstr(text, full);
    });
}

STDMETHODIMP QueryObject::SetText(BSTR text)
{
    return ComCall(L"QueryObject::SetText", IID__IQueryText, [&] { m_text = FromBstr(text); });
}
