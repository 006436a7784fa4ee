// Reads a dialog template (plain or extended) item by item and makes the copy the dialog
// manager gets: the template without its ActiveX items (class "{CLSID}"), which the
// framework creates itself once the dialog exists. The items keep their template order,
// so each control can be put back in its place in the z-order (and the tab order).
#pragma once

#include <windows.h>
#include <string>
#include <vector>

class CDialogTemplate {
public:
    struct Item {
        bool bControl;          // an ActiveX item, taken out of the copy
        CLSID clsid;
        DWORD dwStyle;
        DWORD dwExStyle;
        RECT rcDlgUnits;        // x, y, x + cx, y + cy
        UINT nID;
        std::wstring text;
    };

    // FALSE for a template that cannot be read (or a braced class that is no CLSID).
    BOOL Parse(LPCDLGTEMPLATE lpTemplate);

    bool HasControls() const;
    const std::vector<Item>& Items() const { return m_items; }
    // The template without the ActiveX items; valid while this object lives.
    LPCDLGTEMPLATE Stripped() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_stripped.data()); }

private:
    std::vector<Item> m_items;
    std::vector<BYTE> m_stripped;
};
