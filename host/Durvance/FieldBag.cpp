// The field bag's methods: setting and reading named values, filling them from an ADO row
// in one step, and the INSERT or UPDATE statement built in a database's dialect.
#include "FieldBag.h"
#include "ComOut.h"
#include "SqlDialect.h"
#include <AdoInterfaces_ptr.h>

using namespace host;

namespace {

const long kInsert = 1;
const long kUpdate = 2;

} // namespace

STDMETHODIMP FieldBag::SetField(BSTR column, VARIANT value)
{
    return ComCall(L"FieldBag::SetField", IID__IFieldBag, [&] {
        std::wstring name = FromBstr(column);
        if (name.empty())
            Fail(E_INVALIDARG, L"A field needs a column name");
        m_fields.Set(name, value);
        // The bag no longer holds just the row's columns: the next fill starts afresh.
        m_filledFrom = nullptr;
        m_filledColumns.clear();
        m_filledPlaces.clear();
    });
}

STDMETHODIMP FieldBag::GetField(BSTR column, VARIANT* value)
{
    return ComCall(L"FieldBag::GetField", IID__IFieldBag, [&] {
        CheckOut(value);
        VariantInit(value);
        if (const VARIANT* held = m_fields.Find(column ? column : L""))
            PutVariant(value, *held);
    });
}

STDMETHODIMP FieldBag::Reserved3()
{
    return ComCall(L"FieldBag::Reserved3", IID__IFieldBag, [] { NotImplemented(); });
}

STDMETHODIMP FieldBag::Reserved4()
{
    return ComCall(L"FieldBag::Reserved4", IID__IFieldBag, [] { NotImplemented(); });
}

STDMETHODIMP FieldBag::Reserved5()
{
    return ComCall(L"FieldBag::Reserved5", IID__IFieldBag, [] { NotImplemented(); });
}

STDMETHODIMP FieldBag::FillFromFields(IUnknown* recordset)
{
    return ComCall(L"FieldBag::FillFromFields", IID__IFieldBagSql, [&] {
        _RecordsetPtr rs = _RecordsetPtr::QueryFrom(recordset);
        if (rs == 0)
            Fail(E_INVALIDARG, L"FillFromFields needs an ADO recordset");
        FieldsPtr fields = rs->get_Fields();
        long count = fields->get_Count();
        // The next row of the recordset filled in last: its names are in the bag already.
        if (m_filledFrom != 0 && fields.GetInterfacePtr() == m_filledFrom.GetInterfacePtr() &&
            count >= 0 && static_cast<size_t>(count) == m_filledColumns.size()) {
            RefillValues();
            return;
        }
        // Read the whole row first, so that a failure leaves the bag as it was.
        FieldValues row;
        std::vector<FieldPtr> columns;
        std::vector<size_t> places;
        const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
        row.Reserve(size);
        columns.reserve(size);
        places.reserve(size);
        for (long i = 0; i < count; ++i) {
            FieldPtr field = fields->get_Item(_variant_t(i));
            places.push_back(row.Set(FromBstr(field->get_Name()), field->get_Value()));
            columns.push_back(field);
        }
        m_fields = std::move(row);
        m_filledFrom = fields;
        m_filledColumns = std::move(columns);
        m_filledPlaces = std::move(places);
    });
}

void FieldBag::RefillValues()
{
    // As a full fill: every value read before the bag changes, a later column of a name wins.
    // The values are read into the room kept for them and moved from there into their places.
    const size_t count = m_filledColumns.size();
    m_nextValues.resize(count);
    // A failure part way leaves what was read to be cleared, so that the room is empty again.
    struct Leftovers {
        std::vector<VARIANT>& values;
        ~Leftovers()
        {
            for (VARIANT& v : values)
                if (V_VT(&v) != VT_EMPTY)
                    VariantClear(&v);
        }
    } leftovers{m_nextValues};
    for (size_t i = 0; i < count; ++i) {
        _variant_t value = m_filledColumns[i]->get_Value();
        m_nextValues[i] = value.Detach();
    }
    for (size_t i = 0; i < count; ++i)
        m_fields.Replace(m_filledPlaces[i], m_nextValues[i]);
}

STDMETHODIMP FieldBag::BuildStatement(long statementKind, BSTR databaseKey, BSTR* statement)
{
    return ComCall(L"FieldBag::BuildStatement", IID__IFieldBagSql, [&] {
        CheckOut(statement);
        *statement = nullptr;
        Dialect dialect = DialectOfKey(FromBstr(databaseKey));
        if (statementKind == kInsert)
            PutBstr(statement, m_fields.BuildInsert(dialect));
        else if (statementKind == kUpdate)
            PutBstr(statement, m_fields.BuildUpdate(dialect));
        else
            Fail(E_INVALIDARG, L"The statement kind is 1 (insert) or 2 (update)");
    });
}
