// The object list wrapper that hands each row to its owner dialog's FillListRow.
#pragma once

#include <CObjectListCtrl.h>

// Both fill methods attach the control before the base class fills it, and FillRow returns what
// the owner's FillListRow makes of the row.
template <class Owner>
class CObjectListCtrlExt : public CObjectListCtrl {
public:
    explicit CObjectListCtrlExt(Owner* owner) : m_owner(owner) {}

    void FillFromCollection(_IObjectCollectionPtr collection, BOOL clear) override
    {
        AttachControl();
        CObjectListCtrl::FillFromCollection(collection, clear);
    }
    void FillFromShortCollection(_IItemCollectionPtr collection, BOOL clear) override
    {
        AttachControl();
        CObjectListCtrl::FillFromShortCollection(collection, clear);
    }
    long FillRow(_IPersistentObjectPtr object, HideEventRow* row) override
    {
        return m_owner->FillListRow(*this, &m_columnsDefined, object, row);
    }

    // Borrowed, not deleted here, and used without a null check, so it must be valid at every
    // FillRow.
    Owner* m_owner;
};
