// The interface-pointer holder _Intrf_Ptr<W, I>: every counted reference the modules keep to a
// COM object lives in one. A holder refers to one object and keeps one interface pointer per
// level; the top level is the interface it is named after, each level below is another
// interface of the same object. One operator-> reaches the methods of every level, and the
// holder creates, queries, copies and releases all levels as a unit.
//
// Naming the levels. W is the wrapper class of the top interface, an instance of the generated
// template _<Name>PTR<Lower> (cmake/WrapperGen.py); its argument names the lower levels:
//
//   void                       one level only
//   Shared<X>                  the level below is X's top, a base of this interface: it takes
//                              the same pointer and adds its own reference (ShareFill)
//   Queried<X>                 the level below is X's top, another interface of the object:
//                              it is asked for with QueryInterface (QueryFill)
//
// where X is the lower holder (an _Intrf_Ptr) or just its wrapper class. Example, a
// two-level holder of the field bag, with _IFieldBag shared below _IFieldBagSql:
//
//   typedef _Intrf_Ptr<_FieldBagSqlPTR<Shared<_IFieldBagPtr>>, _IFieldBagSql> _FieldBagSqlHolder;
//
//   _FieldBagSqlHolder bag(CLSID_FieldBag, NULL, CLSCTX_ALL);   // raises on failure
//   bag->SetField(L"Name", _variant_t("x"));   // declared by _IFieldBag
//   bag->BuildStatement(1, key);               // declared by _IFieldBagSql
//   _IFieldBagPtr& lower = bag;                // the lower holder is the same object
//
// and three levels nest the same way, top first:
//
//   _Intrf_Ptr<_ItemPTR<Shared<_InventoryItemPTR<Queried<_PersistentObjectPTR<void>>>>>, _IItem>
//
// Layout: a holder of depth n (1 to 5) derives from the holder of its lower n-1 levels and adds
// one pointer, so it is exactly its level pointers (no heap, no virtual table), and the lower
// holder is its first part, at the same address. The one-level holder's base is an empty class.
//
// The wrapper class is a view of the holder: operator-> returns the holder's address as W*.
// Wrappers hold no data; each level's wrapper derives from the wrapper of the level below (so
// it offers every level's methods, an upper level's name hiding a lower one's) and finds its
// own pointer at the holder's address through _Intrf_Level, since its holder is the first part
// of every holder above it. A wrapper also offers the methods its interface inherits from the
// project's interfaces, called through its own pointer (the same one a shared level holds);
// every method reports failure with the IID of the interface that declares it. A method of a
// queried level that is empty under a set top (the object lacks that interface) raises
// E_POINTER. A lower level's hidden method stays reachable through the lower holder:
// static_cast<_IFieldBagPtr&>(bag)->Method().
//
// Conveniences beside the classic operations: a holder converts from a holder of a derived
// interface (adding a reference to its top); moves, `if (h)` and `h = rawPointer` (adding a
// reference) work; creation defaults to no outer object and CLSCTX_ALL.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <comdef.h>
#include <type_traits>
#include <utility>

template <class W, class I> class _Intrf_Ptr;
template <class X> struct Shared;
template <class X> struct Queried;

namespace intrf_detail {

enum Relation { NoLevel, SharedLevel, QueriedLevel };

// The holder named by X: X itself when it is a holder, else the one-level view of wrapper X.
template <class X> struct HolderOf { typedef _Intrf_Ptr<X, typename X::Interface> type; };
template <class W, class I> struct HolderOf<_Intrf_Ptr<W, I>> { typedef _Intrf_Ptr<W, I> type; };

// The argument of a wrapper instance _XPTR<Lower>; works while W is still incomplete.
template <class W> struct LowerOf;
template <template <class> class WT, class L> struct LowerOf<WT<L>> { typedef L type; };

// Below the bottom level: no pointer and nothing to do.
class NoLevels {
public:
    enum { depth = 0 };
    void InitLevels() {}
    void Release() {}

protected:
    void CopyLevels(const NoLevels&) {}
    void SwapLevels(NoLevels&) {}
};

// The wrapper below the bottom level's wrapper.
class NoWrapper {};

template <class L> struct Levels;
template <> struct Levels<void> {
    static const Relation relation = NoLevel;
    typedef NoLevels Holder;
    typedef NoWrapper Wrapper;
};
template <class X> struct Levels<Shared<X>> {
    static const Relation relation = SharedLevel;
    typedef typename HolderOf<X>::type Holder;
    typedef typename Holder::Wrapper Wrapper;
};
template <class X> struct Levels<Queried<X>> {
    static const Relation relation = QueriedLevel;
    typedef typename HolderOf<X>::type Holder;
    typedef typename Holder::Wrapper Wrapper;
};

inline void RaisePointerError() { _com_issue_error(E_POINTER); }

} // namespace intrf_detail

// The base of every wrapper class _XPTR<Lower>: the wrapper of the level below, if any.
template <class Lower> using _Intrf_LowerWrapper = typename intrf_detail::Levels<Lower>::Wrapper;

template <class W, class I>
class _Intrf_Ptr : public intrf_detail::Levels<typename intrf_detail::LowerOf<W>::type>::Holder {
    typedef intrf_detail::Levels<typename intrf_detail::LowerOf<W>::type> Below;
    template <class W2, class I2> friend class _Intrf_Ptr;

public:
    typedef typename Below::Holder LowerHolder;
    typedef W Wrapper;
    typedef I Interface;
    enum { depth = LowerHolder::depth + 1 };
    static_assert(depth <= 5, "a holder has at most five levels");

    // Construction and destruction.
    _Intrf_Ptr() : LowerHolder(), m_p(0) {}
    _Intrf_Ptr(int null) : LowerHolder(), m_p(0)
    {
        if (null)
            intrf_detail::RaisePointerError();
    }
    // Attaches p: with addRef false the holder takes over the caller's reference.
    _Intrf_Ptr(I* p, bool addRef) : LowerHolder(), m_p(p)
    {
        if (p) {
            if (addRef)
                p->AddRef();
            QueryFill(0);
        }
    }
    // A caller's raw pointer (an interface argument received by a COM method): adds a reference.
    _Intrf_Ptr(I* const& p) : _Intrf_Ptr(p, true) {}
    // Creates the object; E_NOINTERFACE leaves the holder empty so that callers test it,
    // every other failure raises a COM error without error info.
    explicit _Intrf_Ptr(const CLSID& clsid, IUnknown* outer = 0, DWORD context = CLSCTX_ALL)
        : LowerHolder(), m_p(0)
    {
        HRESULT hr = CreateInstance(clsid, outer, context);
        if (FAILED(hr) && hr != E_NOINTERFACE)
            _com_issue_error(hr);
    }
    _Intrf_Ptr(const _Intrf_Ptr& other) : LowerHolder(), m_p(0)
    {
        if (other.m_p)
            CopyLevels(other);
    }
    _Intrf_Ptr(_Intrf_Ptr&& other) noexcept : LowerHolder(), m_p(0) { SwapLevels(other); }
    // A holder of a derived interface (or of the same interface with other levels): takes its
    // top pointer and fills the levels below from it. A holder whose lower part this holder is
    // converts by its base instead.
    template <class W2, class I2,
              class = std::enable_if_t<std::is_base_of<I, I2>::value &&
                                       !std::is_base_of<_Intrf_Ptr, _Intrf_Ptr<W2, I2>>::value>>
    _Intrf_Ptr(const _Intrf_Ptr<W2, I2>& other) : _Intrf_Ptr(other.m_p, true)
    {
    }
    ~_Intrf_Ptr()
    {
        static_assert(sizeof(_Intrf_Ptr) == depth * sizeof(void*), "a holder is its level pointers");
        Release();
    }

    // Assignment. Equal top pointers (self-assignment, the same pointer, both empty) change
    // nothing; otherwise the new levels are referenced before the old ones are released, so an
    // argument kept alive only by the old object stays valid while it is copied.
    _Intrf_Ptr& operator=(const _Intrf_Ptr& other)
    {
        if (m_p != other.m_p) {
            _Intrf_Ptr copy(other);
            SwapLevels(copy);
        }
        return *this;
    }
    _Intrf_Ptr& operator=(_Intrf_Ptr&& other) noexcept
    {
        if (this != &other) {
            _Intrf_Ptr taken(std::move(other));
            SwapLevels(taken);
        }
        return *this;
    }
    _Intrf_Ptr& operator=(int null)
    {
        if (null)
            intrf_detail::RaisePointerError();
        try {
            Release();
        } catch (...) {
            InitLevels();
        }
        return *this;
    }

    // Sets every level to NULL, bottom first, without releasing anything.
    void InitLevels()
    {
        LowerHolder::InitLevels();
        m_p = 0;
    }

    // With CLSCTX_LOCAL_SERVER or CLSCTX_REMOTE_SERVER in the context the object is created as
    // IUnknown and run (OleRun) before it is asked for the top interface.
    HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer = 0, DWORD context = CLSCTX_ALL)
    {
        if (m_p)
            Release();
        HRESULT hr;
        void* top = 0;
        if (context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) {
            IUnknown* unknown = 0;
            hr = CoCreateInstance(clsid, outer, context, IID_IUnknown, reinterpret_cast<void**>(&unknown));
            if (FAILED(hr))
                return hr;
            hr = OleRun(unknown);
            if (SUCCEEDED(hr))
                hr = unknown->QueryInterface(__uuidof(I), &top);
            unknown->Release();
        } else {
            hr = CoCreateInstance(clsid, outer, context, __uuidof(I), &top);
        }
        if (SUCCEEDED(hr)) {
            m_p = static_cast<I*>(top);
            QueryFill(0);
        }
        return hr;
    }

    // Releases every level, bottom first.
    void Release()
    {
        LowerHolder::Release();
        if (I* p = m_p) {
            m_p = 0;
            p->Release();
        }
    }

    // Top down, every level set in other and empty here takes other's pointer and a reference.
    void CopyLevels(const _Intrf_Ptr& other)
    {
        if (other.m_p && !m_p) {
            m_p = other.m_p;
            m_p->AddRef();
        }
        LowerHolder::CopyLevels(other);
    }

    // Fills this level from source when it is empty (a failed query leaves it empty), then
    // hands this level's pointer to the level below. Fills never overwrite a set level.
    void QueryFill(IUnknown* source)
    {
        if (source && !m_p) {
            void* p = 0;
            if (SUCCEEDED(source->QueryInterface(__uuidof(I), &p)))
                m_p = static_cast<I*>(p);
        }
        FillBelow();
    }
    void ShareFill(I* above)
    {
        if (above && !m_p) {
            m_p = above;
            m_p->AddRef();
        }
        FillBelow();
    }

    // The top's raw pointer, no reference added.
    I* GetInterfacePtr() const { return m_p; }
    operator I*() const { return m_p; }

    // The object's identity, without a reference of its own: the caller uses it at once. The
    // reference QueryInterface added is dropped on that IUnknown itself, not on the top, so an
    // interface that counts its own references (a tear-off) keeps its count.
    IUnknown* GetUnknown() const
    {
        if (!m_p)
            return 0;
        IUnknown* unknown = 0;
        if (FAILED(m_p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown))) || !unknown)
            return 0;
        unknown->Release();
        return unknown;
    }
    template <class U, class = std::enable_if_t<std::is_same<U, IUnknown>::value &&
                                                !std::is_same<I, IUnknown>::value>>
    operator U*() const
    {
        return GetUnknown();
    }

    // A new holder of p's object; NULL or an object without the interface give an empty one.
    static _Intrf_Ptr QueryFrom(IUnknown* p)
    {
        void* top = 0;
        if (!p || FAILED(p->QueryInterface(__uuidof(I), &top)))
            return _Intrf_Ptr();
        return _Intrf_Ptr(static_cast<I*>(top), false);
    }

    // The holder viewed as its wrapper class; an empty holder raises E_POINTER.
    W* operator->() const
    {
        static_assert(std::is_empty<W>::value, "a wrapper class holds no data");
        if (!m_p)
            intrf_detail::RaisePointerError();
        return reinterpret_cast<W*>(const_cast<_Intrf_Ptr*>(this));
    }

    // Tests against the literal 0 only; any other number raises E_POINTER.
    bool operator!() const { return m_p == 0; }
    bool operator==(int null) const
    {
        if (null)
            intrf_detail::RaisePointerError();
        return m_p == 0;
    }
    bool operator!=(int null) const
    {
        if (null)
            intrf_detail::RaisePointerError();
        return m_p != 0;
    }
    explicit operator bool() const { return m_p != 0; }

protected:
    void SwapLevels(_Intrf_Ptr& other) noexcept
    {
        LowerHolder::SwapLevels(other);
        std::swap(m_p, other.m_p);
    }

private:
    void FillBelow()
    {
        if constexpr (Below::relation == intrf_detail::SharedLevel) {
            static_assert(std::is_base_of<typename LowerHolder::Interface, I>::value,
                          "a shared level's interface is a base of the interface above it");
            LowerHolder::ShareFill(m_p);
        } else if constexpr (Below::relation == intrf_detail::QueriedLevel) {
            LowerHolder::QueryFill(m_p);
        }
    }

    I* m_p;
};

template <class X> struct Shared {};
template <class X> struct Queried {};

// For the wrapper methods: the pointer of the level whose wrapper is W. A queried level may be
// empty under a set top (the object lacks that interface): its methods raise E_POINTER.
template <class W>
inline typename W::Interface* _Intrf_Level(W* view)
{
    typename W::Interface* p =
        reinterpret_cast<_Intrf_Ptr<W, typename W::Interface>*>(view)->GetInterfacePtr();
    if (!p)
        intrf_detail::RaisePointerError();
    return p;
}

// For the wrapper methods: a failed HRESULT raises _com_error with the callee's error info when
// its ISupportErrorInfo claims it for I.
template <class I>
inline void _Intrf_Check(HRESULT hr, I* p)
{
    if (FAILED(hr))
        _com_issue_errorex(hr, p, __uuidof(I));
}

// Wrappers of the two interfaces every object has; they add no methods of their own.
template <class Lower>
class _UnknownPTR : public _Intrf_LowerWrapper<Lower> {
public:
    typedef IUnknown Interface;
};
template <class Lower>
class _DispatchPTR : public _Intrf_LowerWrapper<Lower> {
public:
    typedef IDispatch Interface;
};
