// The touch button grid: grid arithmetic, creation and placement of the buttons.
#include "ButtonArea.h"
#include "ButtonAreaHost.h"
#include "ObjectButton.h"

#include <cmath>

namespace {
// The caps in ButtonArea.h keep the same ratio: 150 x 0.4 = 60.
const double AspectRatio = 0.4;     // cell height = 0.4 x cell width
}

ButtonArea::ButtonArea(CDialog* host) : m_host(host) {}

ButtonArea::~ButtonArea()
{
    for (auto& entry : m_buttons)
        delete entry.second;
    m_buttons.clear();
}

ObjectButton* ButtonArea::GetButton(int key) const
{
    // Keys are fill order from 0, not control ids. find leaves the map alone, where operator[]
    // would insert a null button for an unknown key.
    auto found = m_buttons.find(key);
    return found == m_buttons.end() ? nullptr : found->second;
}

int ButtonArea::ButtonId(int position)
{
    // The span is 65534 - 63000 + 1 = 2535 ids, so position 2534 gets 65534 and position 2535 gets
    // 63000 again. A negative position gets the first id.
    const int span = ID_OBJECT_BUTTON_LAST - ID_OBJECT_BUTTON_FIRST + 1;
    return ID_OBJECT_BUTTON_FIRST + (position < 0 ? 0 : position % span);
}

void ButtonArea::RemoveAllButtons()
{
    // Take the buttons out first: a host called back while they go sees an empty grid.
    std::map<int, ObjectButton*> buttons;
    buttons.swap(m_buttons);
    for (auto& entry : buttons)
        if (entry.second->GetSafeHwnd())
            entry.second->ShowWindow(SW_HIDE);
    for (auto& entry : buttons) {
        // The window goes while the C++ object is still whole, so its overridden handlers can
        // still take the messages of the destruction.
        if (entry.second->GetSafeHwnd())
            entry.second->DestroyWindow();
        delete entry.second;
    }
}

void ButtonArea::ComputeGrid(int count, CRect& cell, int& columns) const
{
    // 64-bit, so that the product of the two sides cannot overflow an int.
    const long long width = AvailableArea.Width();
    const long long height = AvailableArea.Height();
    // An inverted or empty area has no grid (and no square root of a negative number).
    if (count <= 0 || width <= 0 || height <= 0)
        return;
    // Each object gets an equal share of the area, and a cell of that share is side wide and 0.4 x
    // side high. For 12 objects in 800 x 600 the share is 40000, side is 316.2, and w0 and h0 are
    // 316 and 126.
    const long long area = width * height / count;
    const double side = std::sqrt(static_cast<double>(area) / AspectRatio);
    const int w0 = static_cast<int>(side);
    const int h0 = static_cast<int>(side * AspectRatio);
    // Also keeps the division by w0 below from dividing by zero.
    if (w0 == 0 || h0 == 0)
        return;
    // The column count is rounded up and the width shrunk to match, so a row never exceeds the
    // area: 800 / 316 gives 3 columns of 266, and the height becomes 106.
    int c = static_cast<int>(width / w0);
    if (width % w0)
        ++c;
    const int cellWidth = static_cast<int>(width / c);
    cell.SetRect(0, 0, cellWidth, static_cast<int>(cellWidth * AspectRatio));
    columns = c;
}

void ButtonArea::ComputeCappedGrid(int count, CRect& cell, int& columns) const
{
    cell.SetRectEmpty();
    columns = 0;
    ComputeGrid(count, cell, columns);
    // A capped width makes room for more columns: the 266 x 106 cell in a width of 800 becomes 150
    // wide in 5 columns. The area is wider than 150 here, so there is at least one column.
    if (cell.Width() > MAX_CELL_WIDTH) {
        cell.left = 0;
        cell.right = MAX_CELL_WIDTH;
        columns = AvailableArea.Width() / MAX_CELL_WIDTH;
    }
    // Reached only after the width was capped, since an uncapped cell is at most 60 high. The
    // columns stay as they are.
    if (cell.Height() > MAX_CELL_HEIGHT) {
        cell.top = 0;
        cell.bottom = MAX_CELL_HEIGHT;
    }
}

CRect ButtonArea::NextCell(const CRect& cell, int columns, int& column, int& row) const
{
    const int x = AvailableArea.left + column * cell.Width();
    const int y = AvailableArea.top + row * cell.Height();
    // The gap comes off the right and bottom only: with the area at (10, 20) and cells of 150 x
    // 60, column 1 of row 2 gives (160, 140, 308, 198).
    CRect r(x + cell.left, y + cell.top, x + cell.right - CELL_GAP, y + cell.bottom - CELL_GAP);
    if (++column >= columns) {
        column = 0;
        ++row;
    }
    return r;
}

CString ButtonArea::NameOf(ObjectButton* button)
{
    return CString(static_cast<const char*>(button->m_object->GetName()));
}

void ButtonArea::SetObjects(ButtonAreaObjects list)
{
    // The host is meant to remove the buttons first; buttons still held would be lost.
    if (!m_buttons.empty())
        RemoveAllButtons();

    for (const ButtonAreaObject& entry : list) {
        // Both passes query the same interface, so that comparing the pointers tells whether two
        // entries are one object.
        _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(entry.GetInterfacePtr());
        bool known = false;
        for (const auto& b : m_buttons)
            if (b.second->m_object.GetInterfacePtr() == object.GetInterfacePtr())
                known = true;
        if (known)
            continue;
        ObjectButton* button = new ObjectButton(m_host);
        // The key is the size before the insertion, so keys run 0, 1, 2 in order of first
        // occurrence.
        m_buttons[static_cast<int>(m_buttons.size())] = button;
        button->m_host = m_host;
        button->m_object = object;
    }

    CRect cell;
    int columns = 0;
    ComputeCappedGrid(static_cast<int>(list.size()), cell, columns);

    int column = 0, row = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(list[i].GetInterfacePtr());
        for (const auto& b : m_buttons) {
            ObjectButton* button = b.second;
            if (button->m_object.GetInterfacePtr() != object.GetInterfacePtr())
                continue;
            if (button->GetSafeHwnd())
                continue;   // a later occurrence of an object that has its button
            CRect r = NextCell(cell, columns, column, row);
            CString name = NameOf(button);
            // The id follows the list position, not the key: in the list A, B, A, C the button of
            // C has key 2 but id 63003.
            button->Create(name, WS_CHILD | WS_VISIBLE | BS_MULTILINE, r, m_host, ButtonId(static_cast<int>(i)));
            button->SetWindowText(name);
            button->m_anchor = ANCHOR_LEFT | ANCHOR_TOP;
            // The host is called while m_buttons is being walked, so it must not clear or refill
            // the grid from this call.
            if (ButtonAreaHost* host = dynamic_cast<ButtonAreaHost*>(m_host))
                host->OnButtonCreated(button, button->m_object);
        }
    }
    for (const auto& b : m_buttons)
        if (b.second->GetSafeHwnd())
            b.second->ShowWindow(SW_SHOW);
}

void ButtonArea::Relayout()
{
    CRect cell;
    int columns = 0;
    ComputeCappedGrid(static_cast<int>(m_buttons.size()), cell, columns);
    int column = 0, row = 0;
    for (const auto& b : m_buttons) {
        ObjectButton* button = b.second;
        // Taken before the window check, so a button without a window still uses up its cell.
        CRect r = NextCell(cell, columns, column, row);
        if (!button->GetSafeHwnd())
            continue;
        button->MoveWindow(&r, TRUE);
        button->ShowWindow(SW_SHOW);
        // The name is read from the object again, so a changed name shows after a new layout.
        button->SetWindowText(NameOf(button));
        button->m_anchor = ANCHOR_LEFT | ANCHOR_TOP;
    }
}
