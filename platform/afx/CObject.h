// Root of the framework's classes: only a virtual destructor, so that exceptions and files
// (and later windows) can be deleted through a base pointer.
#pragma once

class CObject {
public:
    virtual ~CObject() {}

protected:
    CObject() {}

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
