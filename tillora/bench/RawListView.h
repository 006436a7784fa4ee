// The platform's own list view, bare, as the reference for the receipt list's row fill: what
// adding a row costs it with no control of ours around it, in an empty list and at the end of
// a full one (where the rows above move up), and what a bare scroll of its pixels costs.
#pragma once

#include <windows.h>

#include <vector>

class RawListView {
public:
    // The times of each round, in seconds.
    struct Samples {
        std::vector<double> addToEmpty;    // a row into an empty list
        std::vector<double> addAndScroll;  // a row at the end of a full list, brought into view
        std::vector<double> bareScroll;    // ScrollWindowEx of the client area by one row
    };

    // A list view of `size` (the receipt list's client size) in a window of its own.
    explicit RawListView(SIZE size);
    ~RawListView();
    RawListView(const RawListView&) = delete;
    RawListView& operator=(const RawListView&) = delete;

    // `rounds` of each, with `fullRows` rows in the full list. As the receipt list does, the
    // list view's paint is held while a row is added, and done after, untimed.
    Samples Measure(size_t rounds, int fullRows);

private:
    static LRESULT CALLBACK HoldingProc(HWND, UINT, WPARAM, LPARAM);
    void Add(int index, bool bringIntoView);
    void Paint();
    int RowHeight() const;

    HWND m_frame = NULL;
    HWND m_list = NULL;
    WNDPROC m_listProc = nullptr;
    bool m_holding = false;
};
