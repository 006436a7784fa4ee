// The touch button grid: one ObjectButton per object of a list, laid out row by row inside
// AvailableArea of the hosting dialog, with a cell size chosen from the number of objects and
// the size of the area (large buttons for a few objects, small ones for many). The grid owns
// its buttons; clicks go to the dialog's ButtonAreaHost.
#pragma once

#include <afxwin.h>
#include <Durvance_ptr.h>

#include <map>
#include <vector>

class ObjectButton;

// An entry of the list the grid is filled from: any interface of the object.
typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> ButtonAreaObject;
typedef std::vector<ButtonAreaObject> ButtonAreaObjects;

class ButtonArea {
public:
    // Control id of the button for the object at list position 0.
    static const int ID_OBJECT_BUTTON_FIRST = 63000;
    // The last id a button gets; later positions start again from the first. Ids stay 16-bit
    // and clear of 0xFFFF, whatever the number of objects.
    static const int ID_OBJECT_BUTTON_LAST = 0xFFFE;
    static const int MAX_CELL_WIDTH = 150;
    static const int MAX_CELL_HEIGHT = 60;
    static const int CELL_GAP = 2;

    explicit ButtonArea(CDialog* host);
    virtual ~ButtonArea();

    // Hides every button, then destroys and deletes them.
    void RemoveAllButtons();
    // Builds a button for each distinct object of the list and lays them out; the buttons of an
    // earlier fill are removed first.
    void SetObjects(ButtonAreaObjects list);
    // Places the existing buttons again for the current AvailableArea.
    void Relayout();

    // The cell for count objects in AvailableArea, without the caps; cell and columns stay as
    // the caller gave them when there is no grid (no objects, an empty or inverted area, less
    // than 3 square pixels per object).
    void ComputeGrid(int count, CRect& cell, int& columns) const;
    // ComputeGrid from an empty cell, then the caps of 150 by 60 pixels.
    void ComputeCappedGrid(int count, CRect& cell, int& columns) const;
    // The control id of the button of list position i.
    static int ButtonId(int position);

    size_t GetButtonCount() const { return m_buttons.size(); }
    ObjectButton* GetButton(int key) const;

    CDialog* m_host;
    CRect AvailableArea;    // client coordinates of the host, written by the host
    std::map<int, ObjectButton*> m_buttons;

private:
    ButtonArea(const ButtonArea&) = delete;
    ButtonArea& operator=(const ButtonArea&) = delete;

    // The rectangle of the next cell; advances the column and row.
    CRect NextCell(const CRect& cell, int columns, int& column, int& row) const;
    static CString NameOf(ObjectButton* button);
};
