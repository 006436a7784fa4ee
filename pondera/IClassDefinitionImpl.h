// _IClassDefinition of a station factory: defines the class on the factory's manager. No type
// library describes this interface, so its dispatch finds no type information.
#pragma once
#include "AdoPersistentObj.h"
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

// Turns each COM call of _IClassDefinition into a call on m_manager, an AdoPersistentObj. The
// setters and Add methods hand it the columns, CLSIDs, table, data source and relationships of a
// class; the getters ask that same manager. Each forward runs as a lambda inside Call, which also
// receives the out pointers, if there are any. The lambdas dereference m_manager, so it must be
// set before the first call.
class IClassDefinitionImpl
    : public InterfacePart<_IClassDefinition, &IID__IClassDefinition, &LIBID_PONDERALib, HeldManager<AdoPersistentObj>> {
public:
    STDMETHOD(AddColumn)(BSTR name, BSTR sqlType, long size)
    {
        // Both strings are copied inside the lambda, so a failed allocation throws while Call is
        // running, not before it.
        return Call([&] { m_manager->AddColumn(_bstr_t(name), _bstr_t(sqlType), size); });
    }
    STDMETHOD(SetDataSource)(BSTR name)
    {
        return Call([&] { m_manager->SetDataSource(_bstr_t(name)); });
    }
    STDMETHOD(SetClassCLSID)(VARIANT clsid)
    {
        // The VARIANT arrives as a shallow copy whose contents stay the caller's; _variant_t makes
        // a copy of its own.
        return Call([&] { m_manager->SetClassCLSID(_variant_t(clsid)); });
    }
    STDMETHOD(SetTableName)(BSTR table)
    {
        return Call([&] { m_manager->SetTableName(_bstr_t(table)); });
    }
    STDMETHOD(SetFactoryCLSID)(VARIANT clsid)
    {
        return Call([&] { m_manager->SetFactoryCLSID(_variant_t(clsid)); });
    }
    STDMETHOD(AddRelationship)(VARIANT relationID, BSTR name, VARIANT originIID, VARIANT endIID,
                               long type, BSTR originRole, BSTR endRole, long* number)
    {
        // If the manager throws, the assignment to *number never happens.
        return Call([&] {
            *number = m_manager->AddRelationship(_variant_t(relationID), _bstr_t(name), _variant_t(originIID),
                                                 _variant_t(endIID), type, _bstr_t(originRole),
                                                 _bstr_t(endRole));
        }, number);
    }
    STDMETHOD(GetColumnCount)(long* count)
    {
        return Call([&] { *count = m_manager->GetColumnCount(); }, count);
    }
    STDMETHOD(GetColumn)(long index, VARIANT* value1, BSTR* text1, VARIANT* value2, VARIANT* value3,
                         long option, BSTR* text2, BSTR* text3, long* result)
    {
        // The manager fills six of the out parameters itself and returns the seventh; all seven
        // pointers are listed for Call.
        return Call([&] {
            *result = m_manager->GetColumn(index, value1, text1, value2, value3, option, text2, text3);
        }, value1, text1, value2, value3, text2, text3, result);
    }
    STDMETHOD(GetNames)(long index, BSTR* name1, BSTR* name2, long option)
    {
        return Call([&] { m_manager->GetNames(index, name1, name2, option); }, name1, name2);
    }
    STDMETHOD(GetRelationshipCount)(long* count)
    {
        return Call([&] { *count = m_manager->GetRelationshipCount(); }, count);
    }
};
