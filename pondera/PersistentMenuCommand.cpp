// Columns CommandType, MenuPosition and CommandID (as its 32-digit key).
#include "PersistentMenuCommand.h"
#include "GuidVariant.h"

PersistentMenuCommand::PersistentMenuCommand()
    : m_commandID(GUID_NULL), m_commandType(0), m_menuPosition(0), m_resourceID(0)
{
}

void PersistentMenuCommand::SetCommandType(long type)
{
    m_commandType = type;
    m_modified = 1;
}

// No handler here: a value that does not convert (SQL NULL) fails the load with a COM error.
long PersistentMenuCommand::ReadFields(_IFieldBagPtr bag)
{
    // Names made once: every row of a load reads them.
    static const _bstr_t kCommandType(L"CommandType"), kMenuPosition(L"MenuPosition"), kCommandID(L"CommandID");
    SharePersistObj::ReadFields(bag);
    m_commandType = static_cast<long>(bag->GetField(kCommandType));
    m_menuPosition = static_cast<long>(bag->GetField(kMenuPosition));
    m_commandID = GuidVariant::KeyToGuid(bag->GetField(kCommandID));
    return 0;
}

long PersistentMenuCommand::WriteFields(_IFieldBagPtr bag)
{
    SharePersistObj::WriteFields(bag);
    bag->SetField(_bstr_t("CommandType"), _variant_t(m_commandType, VT_I4));
    bag->SetField(_bstr_t("MenuPosition"), _variant_t(m_menuPosition, VT_I4));
    bag->SetField(_bstr_t("CommandID"), _variant_t(GuidVariant(m_commandID).ToKeyString()));
    return 0;
}
