// A scale station: a menu command that also carries the serial port and bit rate of its
// scale, and hands out the scale itself, opened on those settings by the scales facade.
#pragma once
#include "PersistentMenuCommand.h"

class PersistentScaleStation : public PersistentMenuCommand {
public:
    PersistentScaleStation();
    ~PersistentScaleStation();

    long ReadFields(_IFieldBagPtr bag);
    long WriteFields(_IFieldBagPtr bag);

    // A station is a leaf of the menu tree that takes no children.
    _IObjectCollectionPtr GetChildren() { return _IObjectCollectionPtr(); }
    long AddChild(_IComponentPtr) { return 0; }
    long RemoveChild(_IComponentPtr) { return 0; }
    long GetKind() { return 0; }

    // The scale, created and opened on first use and kept; a scale whose port could not be
    // opened is not kept, so the next call tries again and reports its own error.
    _IScalePtr GetScale();

    _bstr_t m_comPort;
    long m_bitPerSecont;
    _IScalePtr m_scale;
};
