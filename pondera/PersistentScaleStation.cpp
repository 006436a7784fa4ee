// Columns ComPort and BitPerSecont, and the scale opened through the scales facade.
#include "PersistentScaleStation.h"
#include "PonderaInterfaces.h"

PersistentScaleStation::PersistentScaleStation() : m_bitPerSecont(0) {}

// The scale is released without being closed: the facade closes its port on its last release.
PersistentScaleStation::~PersistentScaleStation() {}

long PersistentScaleStation::ReadFields(_IFieldBagPtr bag)
{
    // Names made once: every row of a load reads them.
    static const _bstr_t kComPort(L"ComPort"), kBitPerSecont(L"BitPerSecont");
    PersistentMenuCommand::ReadFields(bag);
    _variant_t port = bag->GetField(kComPort);
    m_comPort = TakeText(port);
    // Names are compared exactly by the stations' users ("ScaleMonitor"), so stored blanks go.
    m_comPort = TrimmedText(m_comPort);
    m_name = TrimmedText(m_name);
    m_bitPerSecont = static_cast<long>(bag->GetField(kBitPerSecont));
    return 0;
}

long PersistentScaleStation::WriteFields(_IFieldBagPtr bag)
{
    PersistentMenuCommand::WriteFields(bag);
    bag->SetField(_bstr_t("ComPort"), _variant_t(m_comPort));
    bag->SetField(_bstr_t("BitPerSecont"), _variant_t(m_bitPerSecont, VT_I4));
    return 0;
}

_IScalePtr PersistentScaleStation::GetScale()
{
    if (m_scale == 0) {
        _IScalePtr scale;
        const HRESULT created = scale.CreateInstance(CLSID_Scale, nullptr, CLSCTX_ALL);
        if (FAILED(created))
            _com_issue_error(created);
        // A facade without the set-up interface fails here with E_POINTER.
        _IScaleSetupPtr setup = _IScaleSetupPtr::QueryFrom(scale.GetInterfacePtr());
        // The constants mean something to the facade only; they go as they are.
        setup->OpenPort(m_comPort, _bstr_t("1"), m_bitPerSecont, 1, 3, 1.0, 1);
        m_scale = scale;
    }
    return m_scale;
}
