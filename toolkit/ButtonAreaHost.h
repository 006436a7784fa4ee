// How a dialog that holds a touch button grid hears about its buttons: a plain abstract class
// the dialog derives from. The grid and its buttons find it with a cross-cast of the dialog,
// so a dialog that does not derive from it simply gets no calls.
#pragma once

#include <Durvance_ptr.h>

class ObjectButton;

class ButtonAreaHost {
public:
    // A button was clicked; object is a new reference to the object it stands for.
    virtual void OnButtonClicked(ObjectButton* button, _IPersistentObjectPtr object) = 0;
    // The window of a button was just created, before it is shown.
    virtual void OnButtonCreated(ObjectButton* button, _IPersistentObjectPtr object) = 0;

protected:
    virtual ~ButtonAreaHost() {}
};
