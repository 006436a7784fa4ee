// How an enumerator copies the items it hands out: plain values as they are, interface
// pointers and connection data with a reference of their own for each copy.
#pragma once

#include <windows.h>
#include <ocidl.h>

template <class T>
struct _Copy {
    static HRESULT copy(T* to, const T* from)
    {
        *to = *from;
        return S_OK;
    }
    static void destroy(T*) {}
};

template <>
struct _Copy<CONNECTDATA> {
    static HRESULT copy(CONNECTDATA* to, const CONNECTDATA* from)
    {
        *to = *from;
        if (to->pUnk)
            to->pUnk->AddRef();
        return S_OK;
    }
    static void destroy(CONNECTDATA* p)
    {
        if (p->pUnk)
            p->pUnk->Release();
        p->pUnk = NULL;
    }
};

template <class T>
struct _CopyInterface {
    static HRESULT copy(T** to, T* const* from)
    {
        *to = *from;
        if (*to)
            (*to)->AddRef();
        return S_OK;
    }
    static void destroy(T** p)
    {
        if (*p)
            (*p)->Release();
        *p = NULL;
    }
};
