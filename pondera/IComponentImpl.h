// _IComponent of a menu-tree node, answered by the embedded implementation object.
#pragma once
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

// Forwards the tree calls of _IComponent to m_impl, so the class given as Impl decides what a
// node's children, name and kind are.
template <class Impl>
class IComponentImpl
    : public InterfacePart<_IComponent, &IID__IComponent, &LIBID_TESSERYLib, HeldImpl<Impl>> {
public:
    STDMETHOD(GetChildren)(_IObjectCollection** children)
    {
        // The base depends on Impl, so Call and m_impl are found only through this->.
        return this->Call([&] { *children = OutObject<_IObjectCollection>(this->m_impl->GetChildren()); }, children);
    }
    STDMETHOD(Add)(_IComponent* child, long* result)
    {
        // With PersistentScaleStation as Impl the child is ignored and the result is 0, so 0 does
        // not prove that a child was attached.
        return this->Call([&] { *result = this->m_impl->AddChild(_IComponentPtr(child)); }, result);
    }
    STDMETHOD(Remove)(_IComponent* child, long* result)
    {
        return this->Call([&] { *result = this->m_impl->RemoveChild(_IComponentPtr(child)); }, result);
    }
    STDMETHOD(GetName)(BSTR* name)
    {
        return this->Call([&] { *name = OutString(this->m_impl->m_name); }, name);
    }
    STDMETHOD(SetName)(BSTR name)
    {
        return this->Call([&] { this->m_impl->SetName(_bstr_t(name)); });
    }
    STDMETHOD(GetKind)(long* kind)
    {
        return this->Call([&] { *kind = this->m_impl->GetKind(); }, kind);
    }
};
