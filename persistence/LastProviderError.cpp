// Reading the last provider error of an ADO connection.
#include "LastProviderError.h"

// Picks the entry by the collection's count; when it returns false, neither output has been
// written.
bool ReadLastProviderError(_ConnectionPtr& connection, long* number, _bstr_t* description)
{
    if (connection == 0)
        return false;
    auto errors = connection->get_Errors();
    const long count = errors->get_Count();
    if (count == 0)
        return false;
    // The collection counts from zero: of three errors the last is item 2.
    auto error = errors->get_Item(_variant_t(count - 1));
    if (number)
        *number = error->get_Number();
    if (description)
        *description = error->get_Description();
    return true;
}
