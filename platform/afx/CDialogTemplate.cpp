// Dialog template layout: a header (DLGTEMPLATE or, with signature 0xFFFF, DLGTEMPLATEEX),
// menu, class, caption, optional font, then DWORD-aligned items: fixed part, class, title,
// a WORD count of creation data and that many bytes.
#include "CDialogTemplate.h"
#include <cstring>

namespace {

// Walks a dialog template once from front to back with a cursor that copies values out by memcpy,
// so a field need not be aligned for its type. Parse records every item in m_items and builds in
// m_stripped a byte copy with the header and just the items whose class is no brace string. The
// item count in that copy is patched last, once the number kept is known. HasControls and the
// accessors answer from what the last Parse left.
class Reader {
public:
    explicit Reader(const BYTE* base) : m_base(base), m_pos(0) {}
    WORD Word() { WORD w; std::memcpy(&w, m_base + m_pos, 2); m_pos += 2; return w; }
    DWORD Dword() { DWORD d; std::memcpy(&d, m_base + m_pos, 4); m_pos += 4; return d; }
    short Short() { return static_cast<short>(Word()); }
    void Skip(size_t n) { m_pos += n; }
    // Rounds the offset up to a multiple of 4: 18 becomes 20, and 20 stays. It counts from the
    // start of the template, not from the memory address.
    void AlignDword() { m_pos = (m_pos + 3) & ~static_cast<size_t>(3); }
    void AlignWord() { m_pos = (m_pos + 1) & ~static_cast<size_t>(1); }
    // sz_Or_Ord: 0xFFFF and an ordinal, or a zero-terminated UTF-16 string.
    std::wstring StringOrOrdinal(bool* pIsString = nullptr)
    {
        WORD first = Word();
        if (first == 0xFFFF) {
            Word();
            if (pIsString) *pIsString = false;
            return std::wstring();
        }
        // An empty string is the single zero word already read, so the loop below takes nothing
        // more. It reports false here, just as an ordinal does.
        if (pIsString) *pIsString = first != 0;
        std::wstring s;
        for (WORD c = first; c; c = Word())
            s.push_back(static_cast<wchar_t>(c));
        return s;
    }
    size_t Pos() const { return m_pos; }

private:
    const BYTE* m_base;
    size_t m_pos;
};

} // namespace

bool CDialogTemplate::HasControls() const
{
    for (const Item& i : m_items)
        if (i.bControl)
            return true;
    return false;
}

BOOL CDialogTemplate::Parse(LPCDLGTEMPLATE lpTemplate)
{
    m_items.clear();
    m_stripped.clear();
    if (!lpTemplate)
        return FALSE;
    const BYTE* base = reinterpret_cast<const BYTE*>(lpTemplate);
    Reader r(base);
    bool ex = false;
    WORD count = 0;
    size_t countOffset = 0;
    DWORD style = 0;
    {
        WORD ver = r.Word();
        WORD sig = r.Word();
        ex = ver == 1 && sig == 0xFFFF;
    }
    if (ex) {
        r.Skip(4 + 4);          // help id, extended style
        style = r.Dword();
        countOffset = r.Pos();
        count = r.Word();
    } else {
        // A plain header has no version or signature: the words tested above were its style. A
        // second reader therefore starts again at offset 0, and r takes over its position.
        Reader h(base);
        style = h.Dword();
        h.Dword();
        countOffset = h.Pos();
        count = h.Word();
        r = h;
    }
    r.Skip(4 * 2);              // x, y, cx, cy
    r.StringOrOrdinal();        // menu
    r.StringOrOrdinal();        // class
    r.StringOrOrdinal();        // caption
    if (style & DS_SETFONT) {
        r.Word();               // point size
        if (ex)
            r.Skip(2 + 1 + 1);  // weight, italic, charset
        r.StringOrOrdinal();    // face
    }
    size_t headerEnd = r.Pos();
    m_stripped.assign(base, base + headerEnd);

    WORD kept = 0;
    for (WORD n = 0; n < count; ++n) {
        r.AlignDword();
        size_t start = r.Pos();
        Item item = {};
        if (ex) {
            r.Dword();          // help id
            item.dwExStyle = r.Dword();
            item.dwStyle = r.Dword();
        } else {
            item.dwStyle = r.Dword();
            item.dwExStyle = r.Dword();
        }
        short x = r.Short(), y = r.Short(), cx = r.Short(), cy = r.Short();
        item.rcDlgUnits = { x, y, x + cx, y + cy };
        item.nID = ex ? r.Dword() : r.Word();
        // Plain templates hold 16-bit ids. Sign extension turns 0xFFFF into 0xFFFFFFFF, so an id
        // of -1 compares equal in both formats.
        if (!ex)
            item.nID = static_cast<UINT>(static_cast<int>(static_cast<short>(item.nID)));
        bool classIsString = false;
        std::wstring cls = r.StringOrOrdinal(&classIsString);
        item.text = r.StringOrOrdinal();
        WORD extra = r.Word();
        r.Skip(extra);
        size_t end = r.Pos();

        item.bControl = classIsString && !cls.empty() && cls[0] == L'{';
        if (item.bControl) {
            // After this early FALSE the members hold just the part read so far, so they count
            // only when Parse answers TRUE.
            if (FAILED(CLSIDFromString(const_cast<LPOLESTR>(cls.c_str()), &item.clsid)))
                return FALSE;
        } else {
            // Taking out an item shifts those behind it, so padding is worked out anew for the
            // copy: with 30 bytes so far, two zeros put the next item at 32.
            while (m_stripped.size() % 4)
                m_stripped.push_back(0);
            m_stripped.insert(m_stripped.end(), base + start, base + end);
            ++kept;
        }
        m_items.push_back(item);
    }
    // The copied header still has the original count. With 5 items of which 2 are controls, 3 is
    // written here, or the dialog manager would read past the last item.
    std::memcpy(m_stripped.data() + countOffset, &kept, sizeof kept);
    return TRUE;
}
