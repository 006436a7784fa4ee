// The plain members of the shop's business objects, one line each: a getter or setter of one
// column of the object's ShopRecord, and the placeholders that hold unknown places. They run
// inside a ShopObject-derived class (Where, ShopCall, Real, Long, Text, Put).
#pragma once
#include "ComOut.h"
#include "ShopSwitches.h"

// Pastes L directly onto its argument, so it is reached through SHOP_WIDEN, which lets the
// argument expand first. For a method GetTotal, #Method gives "GetTotal" and the result is
// L"GetTotal".
#define SHOP_WIDEN2(x) L##x
#define SHOP_WIDEN(x) SHOP_WIDEN2(x)

// The work is a lambda handed to ShopCall together with the method's label and interface id, so a
// failure while checking or reading happens inside ShopCall. CheckOut comes before the first write
// through the pointer. The label's temporary string lives until ShopCall returns, which keeps its
// c_str() valid.
#define SHOP_GET_REAL(Method, Iid, column)                                                            \
    STDMETHOD(Method)(double* value) override                                                         \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid, [&] {                          \
            host::CheckOut(value);                                                                    \
            *value = Real(column);                                                                    \
        });                                                                                           \
    }
// Same order as the real getter, with Long doing the reading. The override makes the compiler
// refuse a method whose interface declares another type, such as a double column listed here by
// mistake.
#define SHOP_GET_LONG(Method, Iid, column)                                                            \
    STDMETHOD(Method)(long* value) override                                                           \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid, [&] {                          \
            host::CheckOut(value);                                                                    \
            *value = Long(column);                                                                    \
        });                                                                                           \
    }
// Has no CheckOut of its own: the out pointer goes straight to PutBstr along with the text. By
// COM's rules the caller frees the string it receives.
#define SHOP_GET_TEXT(Method, Iid, column)                                                            \
    STDMETHOD(Method)(BSTR* value) override                                                           \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid,                                \
                              [&] { host::PutBstr(value, Text(column)); });                           \
    }
// The parameter's type picks the variant's type: a double becomes VT_R8. The column argument is
// pasted into the lambda, so it is evaluated on each call, not where the macro is used.
#define SHOP_SET_REAL(Method, Iid, column)                                                            \
    STDMETHOD(Method)(double value) override                                                          \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid,                                \
                              [&] { Put(column, _variant_t(value)); });                               \
    }
// A long becomes VT_I4, so Put receives an integer here and a floating value from the real setter;
// choose the macro by the column's type.
#define SHOP_SET_LONG(Method, Iid, column)                                                            \
    STDMETHOD(Method)(long value) override                                                            \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid,                                \
                              [&] { Put(column, _variant_t(value)); });                               \
    }
// The text goes through c_str(), so it ends at the first null character. _variant_t makes its own
// BSTR from it, and the caller's string is neither kept nor freed here.
#define SHOP_SET_TEXT(Method, Iid, column)                                                            \
    STDMETHOD(Method)(BSTR value) override                                                            \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid,                                \
                              [&] { Put(column, _variant_t(host::FromBstr(value).c_str())); });       \
    }
// A place the host does not use: it answers E_NOTIMPL with error info.
#define SHOP_RESERVED(Method, Iid)                                                                    \
    STDMETHOD(Method)() override                                                                      \
    {                                                                                                 \
        return ShopCall(Where(SHOP_WIDEN(#Method)).c_str(), Iid, [] { host::NotImplemented(); }); \
    }
