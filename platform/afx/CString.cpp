// CString over std::string: the text may hold any byte of the code page; conversions to
// and from wide text go through CP_ACP.
#include "CString.h"
#include "AfxModuleState.h"
#include "CMemoryException.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Keeps the text as counted bytes in one std::string, m_str, on which the searching, trimming,
// replacing and formatting work directly. Wide text enters through FromWide and leaves through
// AllocSysString. Null text pointers are mostly taken as empty text, and out-of-range positions
// are clamped when cutting or editing but give -1 when searching. GetBuffer and GetBufferSetLength
// expose the storage itself, so ReleaseBuffer has to settle the length afterwards.
const char kWhiteSpace[] = " \t\n\v\f\r";

// The first conversion call only measures and the second fills. The length is explicit, so no
// terminator is needed or added to the count, and embedded NULs survive. A failed measurement
// gives "".
std::string FromWide(LPCWSTR psz, int length)
{
    std::string out;
    if (!psz || length <= 0)
        return out;
    int n = WideCharToMultiByte(CP_ACP, 0, psz, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return out;
    out.resize(n);
    WideCharToMultiByte(CP_ACP, 0, psz, length, &out[0], n, nullptr, nullptr);
    return out;
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

} // namespace

CString::CString(LPCSTR psz)
{
    // A pointer with only its low 16 bits in use is a string id, not an address, and must not be
    // dereferenced.
    if (psz && IS_INTRESOURCE(psz))
        LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
    else if (psz)
        m_str = psz;
}

CString::CString(LPCSTR pch, int nLength)
{
    // Copies by count, so pch needs no terminator and NULs inside the range are kept.
    if (pch && nLength > 0)
        m_str.assign(pch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(LPCWSTR psz) : m_str(FromWide(psz, psz ? static_cast<int>(wcslen(psz)) : 0)) {}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(nRepeat, ch);
}

CString& CString::operator=(LPCSTR psz)
{
    // Using the constructor also gives assignment its handling of NULL and string ids.
    CString copy(psz);      // psz may point into this string
    m_str.swap(copy.m_str);
    return *this;
}

CString& CString::operator=(LPCWSTR psz)
{
    m_str = FromWide(psz, psz ? static_cast<int>(wcslen(psz)) : 0);
    return *this;
}

CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCSTR>(psz); }

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    if (psz)
        m_str += std::string(psz);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

CString& CString::operator+=(LPCWSTR psz) { return *this += CString(psz); }

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

int CString::Compare(LPCSTR psz) const
{
    // NULL compares as "". The result is reduced to -1, 0 or 1.
    int c = m_str.compare(psz ? psz : "");
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CString::CompareNoCase(LPCSTR psz) const
{
    // CompareStringA answers 1, 2 or 3, and taking away CSTR_EQUAL (2) gives -1, 0 or 1. Its
    // failure value 0 becomes -2, which still reads as unequal. The order is the user locale's, so
    // it can differ from Compare's byte order.
    int c = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_str.c_str(), -1,
                           psz ? psz : "", -1);
    return c - CSTR_EQUAL;
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    int length = GetLength();
    // The start is clamped first because the room left for nCount depends on it. With "hello",
    // Mid(3, 10) becomes start 3, count 2, giving "lo".
    nFirst = Clamp(nFirst, 0, length);
    nCount = Clamp(nCount, 0, length - nFirst);
    return CString(m_str.data() + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    // Clamped before the subtraction, so an oversized count gives the whole string and a negative
    // one gives "".
    nCount = Clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

void CString::MakeUpper()
{
    if (!m_str.empty())
        CharUpperBuffA(&m_str[0], static_cast<DWORD>(m_str.size()));
}

void CString::MakeLower()
{
    if (!m_str.empty())
        CharLowerBuffA(&m_str[0], static_cast<DWORD>(m_str.size()));
}

void CString::MakeReverse() { std::reverse(m_str.begin(), m_str.end()); }

CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }
// Trimming the right end first leaves fewer bytes to shift when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
// The character becomes a one-element set. A chTarget of NUL makes an empty set, which trims
// nothing.
CString& CString::TrimLeft(char chTarget) { const char s[2] = {chTarget, 0}; return TrimLeft(s); }
CString& CString::TrimRight(char chTarget) { const char s[2] = {chTarget, 0}; return TrimRight(s); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft(LPCSTR pszTargets)
{
    if (pszTargets && *pszTargets) {
        std::string::size_type first = m_str.find_first_not_of(pszTargets);
        // npos means that every character is a target, so the whole text goes.
        m_str.erase(0, first == std::string::npos ? m_str.size() : first);
    }
    return *this;
}

CString& CString::TrimRight(LPCSTR pszTargets)
{
    if (pszTargets && *pszTargets) {
        std::string::size_type last = m_str.find_last_not_of(pszTargets);
        // For "  ab  " the last kept index is 3, so the text is cut from 4.
        m_str.erase(last == std::string::npos ? 0 : last + 1);
    }
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (char& c : m_str)
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    return count;
}

// Builds the result aside and resumes each search behind the match in the old text, so inserted
// text is never searched again. Replacing "a" with "aa" in "aba" gives "aabaa" and returns 2.
// Matches do not overlap: "aaa" holds "aa" once.
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    if (!pszOld || !*pszOld)
        return 0;
    const std::string from(pszOld);
    const std::string to(pszNew ? pszNew : "");
    std::string out;
    int count = 0;
    std::string::size_type pos = 0;
    for (std::string::size_type hit; (hit = m_str.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(m_str, pos, hit - pos);
        out += to;
        ++count;
    }
    if (count) {
        out.append(m_str, pos, std::string::npos);
        m_str.swap(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    std::string::size_type before = m_str.size();
    // std::remove moves the kept characters to the front and erase cuts the leftover tail, so the
    // drop in size is the number removed.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    // A negative index inserts at the front and one past the end appends. The new length is
    // returned.
    m_str.insert(m_str.begin() + Clamp(nIndex, 0, GetLength()), ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    if (psz)
        m_str.insert(Clamp(nIndex, 0, GetLength()), std::string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int length = GetLength();
    nIndex = Clamp(nIndex, 0, length);
    // Deletion stops at the end of the text, and a negative count deletes nothing.
    m_str.erase(nIndex, Clamp(nCount, 0, length - nIndex));
    return GetLength();
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    std::string::size_type hit = m_str.find(ch, nStart);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    // Unlike the character search, a start equal to the length is allowed, so an empty pszSub can
    // still match at the end.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    std::string::size_type hit = m_str.find(pszSub, nStart);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const
{
    std::string::size_type hit = m_str.rfind(ch);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    if (!pszCharSet || !*pszCharSet)
        return -1;
    std::string::size_type hit = m_str.find_first_of(pszCharSet);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString format;
    // If the string cannot be loaded the format is empty, and so is the result.
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    // Formatted into a fresh buffer: the arguments may point into this string.
    std::string out;
    if (pszFormat) {
        va_list probe;
        // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real
        // pass.
        va_copy(probe, args);
        int n = __mingw_vsnprintf(nullptr, 0, pszFormat, probe);
        va_end(probe);
        if (n > 0) {
            // One extra byte takes the terminating NUL and is dropped again below. An error or an
            // empty result leaves out empty, so the old text is still replaced.
            out.resize(n + 1);
            __mingw_vsnprintf(&out[0], out.size(), pszFormat, args);
            out.resize(n);
        }
    }
    m_str.swap(out);
}

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    // With a zero buffer size LoadStringW hands out the resource's own counted text.
    LPCWSTR text = nullptr;
    int length = LoadStringW(hInstance, nID, reinterpret_cast<LPWSTR>(&text), 0);
    // The resource text is not NUL-terminated, so the length must go along. The previous text is
    // lost even when loading fails, and an empty resource string also returns FALSE.
    m_str = length > 0 && text ? FromWide(text, length) : std::string();
    return !m_str.empty();
}

BSTR CString::AllocSysString() const
{
    int length = GetLength();
    // MultiByteToWideChar rejects a zero length, so empty text skips it and still yields a real,
    // empty BSTR. The caller owns the result and frees it with SysFreeString.
    int n = length ? MultiByteToWideChar(CP_ACP, 0, m_str.data(), length, nullptr, 0) : 0;
    BSTR out = SysAllocStringLen(nullptr, n);
    if (!out)
        throw new CMemoryException;
    if (n)
        MultiByteToWideChar(CP_ACP, 0, m_str.data(), length, out, n);
    return out;
}

BSTR CString::SetSysString(BSTR* pbstr) const
{
    // Allocated before the old string is freed, so if this throws, *pbstr is still valid. *pbstr
    // may be NULL, but pbstr may not.
    BSTR fresh = AllocSysString();
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return fresh;
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // Growing pads with NULs and keeps the text. After GetBuffer(260) on "abc" the length reads
    // 260 until ReleaseBuffer finds the first NUL and restores 3.
    if (nMinBufLength > GetLength())
        m_str.resize(nMinBufLength);
    return &m_str[0];
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(std::max(nNewLength, 0));
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    // The search is bounded, because the caller may have filled the buffer without leaving a NUL.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_str.c_str(), m_str.size()));
    m_str.resize(Clamp(nNewLength, 0, GetLength()));
}
