// Root of the framework's classes: a virtual destructor, so that exceptions, files and windows
// can be deleted through a base pointer, and the run-time class every object can name.
#pragma once

#include "CRuntimeClass.h"

class CObject {
public:
    virtual ~CObject() {}

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

protected:
    CObject() {}

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
