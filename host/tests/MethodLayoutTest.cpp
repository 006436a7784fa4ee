// Method places and dispatch ids of the host interfaces, against the host's published
// tables: the place counts after IDispatch from 1 (inherited methods included), it fixes the
// vtable offset, and the dispatch id equals it. Every method of the interfaces the modules
// implement is listed; of the others, the methods the modules call (nullptr: not checked).
#include "TypeLibTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One row per interface. The type library and the interface are found by libid and iid; name only
// labels the failure output, so a wrong name here fails nothing.
struct Layout {
    const wchar_t* libid;
    const wchar_t* name;
    const wchar_t* iid;
    // Index 0 is place 1, so the position in the list is itself the expected value, and dropping
    // an entry moves every later method one place down. The list may stop early: the test compares
    // the entries given and does not count the interface's methods.
    std::vector<const wchar_t*> methods;  // by place
};

// Fills a place that is not checked, so that the names after it keep their index. In
// _ICollectionBuilder it holds place 3, which leaves Add at index 3, place 4.
const wchar_t* const _ = nullptr;

const std::vector<Layout> kLayouts = {
    // Implemented by Pondera's stations, collections and factories.
    {kDurvance, L"_IPersistentState", L"{E8AAE0DA-7574-4FEB-887E-BF4E8E36DDFF}",
     {L"ReadFields", L"WriteFields", L"AddPersistentRef", L"ReleasePersistentRef", L"SetStore", L"GetClassID",
      L"IsUnchanged", L"IsUnreferenced", L"GetTypeName", L"GetIntOID", L"SetIntOID", L"GetObjectID"}},
    {kDurvance, L"_IPersistentObject", L"{A261A19F-E81B-4915-A1AE-9DBFCC7576AB}",
     {L"Reserved1", L"Reserved2", L"Save", L"GetClassID", L"Delete", L"Reload", L"GetName", L"SetName",
      L"GetIntOID", L"SetIntOID"}},
    {kDurvance, L"_IObjectContainer", L"{93355BF3-5016-4818-B651-85D3E674D934}",
     {L"Add", L"Query", L"GetCount", L"GetItem", L"GetAll", L"Remove", L"Select", L"Reload"}},
    {kDurvance, L"_IPersistentFactory", L"{C0E778D4-C315-4C00-9496-A5B99F40FCAE}",
     {L"Uncache", L"Update", L"GetSourceGUID", L"SupportsInterface", L"SetupTables", L"GetSelectAllText",
      L"GetClassID", L"GetText", L"SetText", L"CreateFromFields", L"GetExtension"}},
    {kTessery, L"_IComponent", L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}",
     {L"GetChildren", L"Add", L"Remove", L"GetName", L"SetName", L"GetKind"}},
    {kVistrel, L"_IMenuCommand", L"{092A3F66-A3D1-4E18-A285-E54CDE861BCA}",
     {L"GetCommandType", L"SetCommandType", L"GetMenuPosition", L"SetMenuPosition", L"GetResourceID",
      L"SetResourceID", L"GetCommandID", L"SetCommandID"}},
    {kVistrel, L"_IPopUpMenu", L"{9EBD8C43-C1B5-4D78-9F11-69D81CFA178C}",
     {L"GetMenuType", L"SetMenuType", L"FindCommand", L"GetMenuPosition", L"SetMenuPosition", L"GetResourceID",
      L"SetResourceID", L"GetModuleID", L"SetModuleID"}},
    // Implemented by Tillora's dialogs.
    {kVistrel, L"_IDialog", L"{8939FD72-07D4-4037-AD9E-76996ACBA163}",
     {L"Initialize", L"Show", L"GetTag", L"SetTag"}},
    {kVistrel, L"_IGuestView", L"{E42EDE83-8EE1-41C1-8D2D-4F78CC104731}",
     {L"KeyDown", L"Resize", L"GetGuestFlag", L"GetClientSize", L"GetCaption", L"Close", L"Notify"}},
    // Called by the modules.
    {kDurvance, L"_IObjectCollection", L"{BE60F9C3-26C3-4E41-95CD-8811CDC7A9DD}", {L"Item", L"GetCount"}},
    {kDurvance, L"_ICollectionBuilder", L"{51754A46-C99D-43CA-A9E3-D51DCDD248D7}", {L"Item", L"GetCount", _, L"Add"}},
    {kDurvance, L"_IFieldBagSql", L"{7193A952-AC67-4448-9827-457EBECD5FA6}",
     {L"SetField", L"GetField", _, _, _, L"FillFromFields", L"BuildStatement"}},
    {kDurvance, L"_IQueryText", L"{5CFB063D-C8D3-42A6-AAE7-06C7FC3DC702}", {L"SetSource", _, L"GetText", L"SetText"}},
    {kDurvance, L"_IRelationship", L"{E64B9876-8A59-4874-AE3A-2EA68F6210A5}",
     {L"Add", _, _, _, L"GetAll", L"Remove", L"Select", _, L"Initialize"}},
    {kDurvance, L"_IRelationshipRegistry", L"{E20BDAFF-B1B4-4ACC-AF50-2757B89B0F96}",
     {L"SetDataSource", L"GetRelationshipInfo"}},
    {kDurvance, L"_IRelationshipInfo", L"{6B27F389-C707-4797-A073-375CD8CA6E87}", {L"BeginLoad", L"EndLoad"}},
    {kDurvance, L"_ITableStore", L"{CC45341D-26CF-4091-9697-4E32FF889CB4}", {L"GetTableDef", L"CreateTable", L"Open"}},
    {kDurvance, L"_ITableDef", L"{0EB796F8-67DB-4616-B688-96090B5D9F20}",
     {_, _, L"Save", _, _, _, L"GetName", L"SetName", _, _, L"GetField", L"AddField", L"RemoveField", _, _, _, _,
      L"GetTypeName", L"GetFieldCount", _, L"GetClassGUID", L"SetClassGUID"}},
    {kDurvance, L"_IFieldDef", L"{35117FDC-4B65-4FAC-ABE3-9BE0952B6962}", {_, L"SetName", _, L"SetType", _, _, _, L"SetSize"}},
    {kVistrel, L"_IDialogCommand", L"{86D97107-6AF2-4934-AC79-8A048B278395}", {_, _, _, L"SetDialogCLSID", _, L"SetIconID"}},
    {kGravimo, L"_IScaleSetup", L"{BA523F9D-898F-11D7-8F53-444553540000}", {_, L"OpenPort"}},
    {kDbRegistry, L"_IDatabaseRegistry", L"{A346425E-6007-4BE8-8EF8-3BB93A7FD8C4}",
     {L"GetConnection", _, L"RegisterDatabase", L"TranslateType", L"GetDatabaseKey", L"TranslateQuery"}},
    {kDbRegistry, L"_IIdService", L"{DD64AB5C-5704-4FD4-9DF1-830B4828D39E}",
     {L"AcceptsConnection", L"NewID", _, L"Execute"}},
};

// The libraries come from the registry, so the host libraries must be registered where this runs.
// A failed ASSERT ends the whole test and leaves the later rows unchecked, while a wrong place or
// dispatch id is reported and the loop goes on.
TEST(HostMethodLayout, PlacesAndDispatchIdsFollowTheTables)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(testing::Message() << layout.name);
        Ref<ITypeLib> lib;
        Ref<ITypeInfo> info, vtable;
        // Asks for version 1.0 under the neutral locale, whatever locale the host itself runs
        // with.
        ASSERT_EQ(S_OK, LoadRegTypeLib(GuidOf(layout.libid), 1, 0, 0, lib.Put()));
        ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(GuidOf(layout.iid), info.Put()));
        // The methods are looked up in vtable, not in info, because the test needs their vtable
        // offsets as well as their dispatch ids.
        ASSERT_EQ(S_OK, VtableInfo(info.Get(), vtable.Put()));
        for (size_t i = 0; i < layout.methods.size(); ++i) {
            if (!layout.methods[i])
                continue;
            // Used for the dispatch id and the offset alike, so both are held to the same number.
            const int place = static_cast<int>(i) + 1;
            SCOPED_TRACE(testing::Message() << "place " << place);
            FuncInfo func;
            // INVOKE_FUNC matters: even the Get and Set pairs must be declared as plain methods,
            // not as properties. It is an ASSERT because the two checks below read what the lookup
            // put in func.
            ASSERT_TRUE(FindFunc(vtable.Get(), layout.methods[i], INVOKE_FUNC, &func));
            EXPECT_EQ(place, func.memid);
            // IUnknown has 3 slots and IDispatch adds 4, so slots 0 to 6 are taken and place 1 is
            // slot 7. As places count from 1, the slot is 6 + place: place 1 lies at offset 28
            // with 4-byte pointers and at 56 with 8-byte ones.
            EXPECT_EQ(static_cast<int>(sizeof(void*)) * (6 + place), func.oVft);
        }
    }
}

}  // namespace
