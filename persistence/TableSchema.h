// What the persistence manager needs to know of a class table: the texts of its statements
// and how to make a fresh instance of the class.
#pragma once
#include "HostInterfaces.h"

class TableSchema {
public:
    virtual _bstr_t GetSelectAllText() = 0;
    virtual _bstr_t GetDeleteText(long id) = 0;
    virtual _bstr_t GetSelectByIdText(long id) = 0;
    virtual long OnSaveError(long errorNumber) = 0;
    virtual _bstr_t GetCreateTableText() = 0;
    virtual _IPersistentObjectPtr CreateObject() = 0;
    virtual CString GetUpdateText() = 0;
    virtual CString GetInsertText() = 0;
    virtual _bstr_t GetDataSource() = 0;
    virtual _bstr_t GetTableName() = 0;

protected:
    // A definition is only ever destroyed as a member of its manager.
    ~TableSchema() {}
};
