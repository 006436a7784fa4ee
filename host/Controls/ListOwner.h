// What a list's columns and rows ask of the list that holds them. A column or row keeps a
// plain pointer to its list while it belongs to it; the list clears it when the column or
// row leaves, so a caller still holding one finds it detached instead of a dangling list.
#pragma once

class ListColumn;
class ListRow;

class ListOwner {
public:
    virtual long ColumnCount() const = 0;
    virtual long IndexOfColumn(const ListColumn* column) const = 0;
    virtual long IndexOfRow(const ListRow* row) const = 0;
    // The cell formats of this column (type code, alignment).
    virtual const ListColumn* ColumnAt(long index) const = 0;
    // Something shown changed: the list repaints what shows it (a row: that row alone).
    virtual void ColumnsChanged() = 0;
    virtual void RowChanged(const ListRow* row) = 0;

protected:
    ~ListOwner() {}
};
