// Owns one BSTR. Allocation failures leave it empty (NULL) rather than throwing: it is used
// inside COM methods, which must not let exceptions out.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <memory>

// m_str is either NULL or a BSTR that this object alone must free. Copies allocate their own
// string, moves and Detach give the string away, and Attach takes one over. Assignments and Append
// build the new string before Attach frees the old one, so the source may lie inside the string
// being replaced.
class CComBSTR {
public:
    CComBSTR() : m_str(NULL) {}
    // Reserves nSize characters plus a terminator; the characters themselves are not initialised.
    explicit CComBSTR(int nSize) : m_str(SysAllocStringLen(NULL, nSize)) {}
    CComBSTR(int nSize, LPCOLESTR sz) : m_str(SysAllocStringLen(sz, nSize)) {}
    CComBSTR(LPCOLESTR pSrc) : m_str(pSrc ? SysAllocString(pSrc) : NULL) {}
    CComBSTR(LPCSTR pSrc) : m_str(FromAnsi(pSrc)) {}
    CComBSTR(REFGUID src) : m_str(NULL)
    {
        // The braced text form of a GUID is 38 characters, 39 with its terminator, so 40 is
        // enough.
        OLECHAR text[40];
        if (StringFromGUID2(src, text, 40))
            m_str = SysAllocString(text);
    }
    CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}
    CComBSTR(CComBSTR&& src) : m_str(src.m_str) { src.m_str = NULL; }
    ~CComBSTR() { SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& src)
    {
        // Equal pointers mean self-assignment or two NULLs; either way there is nothing to copy.
        if (m_str != src.m_str)
            Attach(src.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& src)
    {
        // A plain &src would call the overloaded operator& and free the very string about to be
        // moved, hence std::addressof.
        if (this != std::addressof(src)) {
            Attach(src.m_str);
            // Ownership has passed to this object; leaving the pointer in src would free the
            // string twice.
            src.m_str = NULL;
        }
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR pSrc)
    {
        if (pSrc != m_str)
            Attach(pSrc ? SysAllocString(pSrc) : NULL);
        return *this;
    }
    CComBSTR& operator=(LPCSTR pSrc)
    {
        Attach(FromAnsi(pSrc));
        return *this;
    }

    unsigned int Length() const { return SysStringLen(m_str); }
    unsigned int ByteLength() const { return SysStringByteLen(m_str); }
    operator BSTR() const { return m_str; }
    // For out-parameters: the string held so far is freed first.
    BSTR* operator&()
    {
        Empty();
        return &m_str;
    }
    bool operator!() const { return m_str == NULL; }

    // A copy of the whole length, embedded NULs included.
    BSTR Copy() const
    {
        return m_str ? SysAllocStringByteLen(reinterpret_cast<const char*>(m_str), ByteLength())
                     : NULL;
    }
    HRESULT CopyTo(BSTR* pbstr) const
    {
        if (!pbstr)
            return E_POINTER;
        *pbstr = Copy();
        // A NULL result is a failure only if there was a string to copy; a NULL source copies as
        // NULL with S_OK.
        return (*pbstr || !m_str) ? S_OK : E_OUTOFMEMORY;
    }
    void Attach(BSTR src)
    {
        // Attaching the string already held must not free it.
        if (src != m_str) {
            SysFreeString(m_str);
            m_str = src;
        }
    }
    BSTR Detach()
    {
        BSTR s = m_str;
        m_str = NULL;
        return s;
    }
    void Empty()
    {
        SysFreeString(m_str);
        m_str = NULL;
    }

    // On any error the held string stays as it was. Appending nothing to NULL succeeds and leaves
    // an allocated empty string.
    HRESULT Append(LPCOLESTR lpsz, int nLen)
    {
        if (nLen < 0 || (nLen > 0 && !lpsz))
            return E_INVALIDARG;
        unsigned int old = Length();
        BSTR joined = SysAllocStringLen(NULL, old + nLen);
        if (!joined)
            return E_OUTOFMEMORY;
        if (old)
            CopyMemory(joined, m_str, old * sizeof(OLECHAR));
        if (nLen)
            CopyMemory(joined + old, lpsz, nLen * sizeof(OLECHAR));
        // The old string is freed only now, after both copies, so appending an object to itself
        // works: "ab" becomes "abab".
        Attach(joined);
        return S_OK;
    }
    HRESULT Append(LPCOLESTR lpsz) { return lpsz ? Append(lpsz, lstrlenW(lpsz)) : S_OK; }
    HRESULT Append(const CComBSTR& src) { return Append(src.m_str, src.Length()); }
    HRESULT AppendBSTR(BSTR p) { return Append(p, SysStringLen(p)); }
    HRESULT Append(LPCSTR lpsz)
    {
        CComBSTR wide(lpsz);
        // Tells a failed conversion from a NULL argument, which appends nothing and succeeds.
        if (lpsz && !wide)
            return E_OUTOFMEMORY;
        return Append(wide);
    }
    CComBSTR& operator+=(const CComBSTR& src)
    {
        Append(src);
        return *this;
    }
    CComBSTR& operator+=(LPCOLESTR src)
    {
        Append(src);
        return *this;
    }

    // NULL and "" are the same string to COM.
    bool operator==(LPCOLESTR psz) const
    {
        if (!m_str || !*m_str)
            return !psz || !*psz;
        // lstrcmpW stops at the first NUL, so the lengths must agree too: "ab\0c" has length 4 and
        // does not equal "ab" with length 2.
        return psz && lstrcmpW(m_str, psz) == 0 && Length() == static_cast<unsigned>(lstrlenW(psz));
    }
    bool operator!=(LPCOLESTR psz) const { return !(*this == psz); }
    // Compares the stored characters exactly, embedded NULs included. NULL and empty both have
    // length 0 and are equal without reaching memcmp.
    bool operator==(const CComBSTR& src) const
    {
        return Length() == src.Length() &&
               (Length() == 0 || memcmp(m_str, src.m_str, ByteLength()) == 0);
    }

    bool LoadString(HINSTANCE hInst, UINT nID)
    {
        // Resource strings are counted, not terminated; reading them in place avoids a limit.
        const WCHAR* text = NULL;
        // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in text and
        // returns its length.
        int len = ::LoadStringW(hInst, nID, reinterpret_cast<LPWSTR>(&text), 0);
        Empty();
        // A missing string and an empty one both return false and leave the object NULL.
        if (len <= 0 || !text)
            return false;
        m_str = SysAllocStringLen(text, len);
        return m_str != NULL;
    }

    BSTR m_str;

private:
    static BSTR FromAnsi(LPCSTR src)
    {
        if (!src)
            return NULL;
        int len = MultiByteToWideChar(CP_ACP, 0, src, -1, NULL, 0);
        if (len <= 0)
            return NULL;
        // len counts the terminator, which SysAllocStringLen adds by itself: "abc" gives len 4 and
        // a BSTR of 3, and the second conversion writes all 4.
        BSTR out = SysAllocStringLen(NULL, len - 1);
        if (out)
            MultiByteToWideChar(CP_ACP, 0, src, -1, out, len);
        return out;
    }
};
