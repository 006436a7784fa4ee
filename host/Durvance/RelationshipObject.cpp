// A relationship's links as rows of its link table: adding and removing them, and finding
// the linked objects again through the class tables and the factories OrgSource names.
#include "RelationshipObject.h"
#include "ComOut.h"
#include "DataLocation.h"
#include "EqualityFilter.h"
#include "GuidText.h"
#include "ObjectCollection.h"
#include <Durvance_ptr.h>
#include <algorithm>

using namespace host;

namespace {

// Keeps links between persistent objects as pairs of ids in the relationship's own table and turns
// those ids back into objects. Initialize must succeed first: it settles the data source, the
// definition, the owner and which id column is the owner's. Reading then follows one path:
// LinkedIds fetches the ids on the other side, Resolve has the factories load the objects, and
// GetAll and Select wrap them with MakeCollection. Links are read from the database on each call,
// so changes made through another object are seen.
long ToLong(const VARIANT* v)
{
    return LongOf(v, L"A link row holds an id that is not a number");
}

// A missing column, a NULL or a value of another type reads as empty text, not as an error.
std::wstring TextOf(const VARIANT* v)
{
    return v && V_VT(v) == VT_BSTR ? FromBstr(V_BSTR(v)) : std::wstring();
}

// Ids 4, 7 and 9 give "4, 7, 9" for an IN list. No ids give empty text, which is no valid list, so
// Resolve asks only when it has some.
std::wstring IdList(const std::vector<long>& ids)
{
    std::wstring list;
    for (long id : ids)
        list += (list.empty() ? L"" : L", ") + std::to_wstring(id);
    return list;
}

long IntOidOf(IUnknown* object)
{
    _IPersistentObjectPtr persistent = _IPersistentObjectPtr::QueryFrom(object);
    if (persistent == 0)
        Fail(E_INVALIDARG, L"The object is not a persistent object");
    return persistent->GetIntOID();
}

} // namespace

HostDatabase RelationshipObject::Database() const
{
    return HostDatabase(m_dataSource);
}

void RelationshipObject::RequireInitialized() const
{
    if (!m_initialized)
        Fail(E_UNEXPECTED, L"The relationship has not been initialised");
}

// The id is read from the owner each time, not kept from Initialize, so an owner saved in between
// is seen with its new id. Zero means it has not been stored.
long RelationshipObject::OwnerId() const
{
    RequireInitialized();
    if (!m_owner)
        Fail(E_UNEXPECTED, L"The relationship has no owner");
    long id = 0;
    HRESULT hr = m_owner->GetIntOID(&id);
    if (FAILED(hr))
        Fail(hr, L"The owner's id cannot be read");
    return id;
}

// The origin's id stands in FirstIntID and the end's in SecondIntID. ItemColumn is the mirror of
// this, and Add and Remove order their ids by the same rule; all four must change together.
std::wstring RelationshipObject::OwnerColumn() const
{
    return m_ownerIsOrigin ? L"FirstIntID" : L"SecondIntID";
}

std::wstring RelationshipObject::ItemColumn() const
{
    return m_ownerIsOrigin ? L"SecondIntID" : L"FirstIntID";
}

std::vector<long> RelationshipObject::LinkedIds(HostDatabase& db, long owner) const
{
    std::vector<long> ids;
    if (owner == 0)
        return ids; // an owner that was never stored has no links
    // For an origin owner with id 5 this selects SecondIntID where FirstIntID = 5. The ORDER BY
    // decides the order of the collections handed out, since Resolve keeps it.
    auto rows = db.Query(L"SELECT " + ItemColumn() + L" AS Item FROM " + m_definition.name + L" WHERE " +
                         OwnerColumn() + L" = " + std::to_wstring(owner) + L" ORDER BY " + ItemColumn());
    for (const FieldValues& row : rows)
        ids.push_back(ToLong(row.Find(L"Item")));
    return ids;
}

// An id alone does not tell the object's class, so every table listed in OrgSource is asked which
// of the ids it holds, and that row's factory loads them. Ids that no source can load are left out
// without an error.
std::vector<CComPtr<IUnknown>> RelationshipObject::Resolve(HostDatabase& db, const std::vector<long>& ids) const
{
    std::map<long, CComPtr<IUnknown>> found;
    if (!ids.empty() && db.TableExists(L"OrgSource")) {
        for (const FieldValues& source : db.Query(L"SELECT SourceName, FactoryClass FROM OrgSource")) {
            std::wstring table = TextOf(source.Find(L"SourceName"));
            GUID factoryClsid;
            // The table name goes into the SQL text as it stands, so it must be a plain
            // identifier. A row with an unusable name, factory id or table is skipped, and the
            // other sources still count.
            if (!IsPlainIdentifier(table) || !ParseGuidText(TextOf(source.Find(L"FactoryClass")), factoryClsid) ||
                !db.TableExists(table))
                continue;
            auto rows = db.Query(L"SELECT IntOID FROM " + table + L" WHERE IntOID IN (" + IdList(ids) + L")");
            if (rows.empty())
                continue;
            // A class whose module is not installed cannot be loaded; its links are passed over.
            _IObjectContainerPtr factory;
            if (FAILED(factory.CreateInstance(factoryClsid, nullptr, CLSCTX_ALL)) || factory == 0)
                continue;
            for (const FieldValues& row : rows) {
                long id = ToLong(row.Find(L"IntOID"));
                // The first source to deliver an object for an id wins. An id whose factory gave
                // nothing is not in the map, so a later source may still supply it.
                if (found.count(id))
                    continue;
                _IPersistentObjectPtr object = factory->GetItem(id);
                if (object != 0)
                    found[id] = CComPtr<IUnknown>(object.GetUnknown());
            }
        }
    }
    std::vector<CComPtr<IUnknown>> objects;
    // Objects were found table by table; this pass puts them back in the order of the ids. With
    // ids 3, 5 and 8 and no object for 5, the result is 3 and 8.
    for (long id : ids) {
        auto it = found.find(id);
        if (it != found.end())
            objects.push_back(it->second);
    }
    return objects;
}

void RelationshipObject::MakeCollection(const std::vector<CComPtr<IUnknown>>& items, _IObjectCollection** out) const
{
    CComPtr<ObjectCollection> collection = ObjectCollection::Create();
    for (const auto& item : items)
        collection->Append(item);
    PutInterface(out, collection->GetUnknown());
}

STDMETHODIMP RelationshipObject::Initialize(BSTR dataSource, VARIANT relationshipID, VARIANT endIID,
                                            _IPersistentObject* owner)
{
    return ComCall(L"RelationshipObject::Initialize", IID__IRelationship, [&] {
        std::wstring name = FromBstr(dataSource);
        RequireConnectionName(name);
        GUID id = GuidOfVariant(relationshipID, L"The relationship id");
        GUID end = GuidOfVariant(endIID, L"The end interface id");
        HostDatabase db(name);
        RelationshipDef def;
        if (!FindRelationship(db, id, def))
            Fail(E_INVALIDARG, L"The data source \"" + name + L"\" defines no relationship " + BracedText(id));
        bool ownerIsOrigin;
        // The caller names the interface of the linked items, not the owner's: asking for the end
        // makes the owner the origin. If both sides have the same interface, this first test
        // decides and the owner counts as the origin.
        if (InlineIsEqualGUID(end, def.end))
            ownerIsOrigin = true;
        else if (InlineIsEqualGUID(end, def.origin))
            ownerIsOrigin = false;
        else
            Fail(E_INVALIDARG, L"The interface " + BracedText(end) + L" is neither side of the relationship \"" +
                                   def.name + L"\"");
        // The members change only once all checks have passed, so a refused call leaves an earlier
        // initialisation in force.
        m_dataSource = name;
        m_definition = def;
        m_ownerIsOrigin = ownerIsOrigin;
        m_owner = owner;
        m_initialized = true;
    });
}

STDMETHODIMP RelationshipObject::Add(_IPersistentObject* obj, long* result)
{
    return ComCall(L"RelationshipObject::Add", IID__IObjectContainer, [&] {
        CheckOut(result);
        long owner = OwnerId();
        long item = IntOidOf(obj);
        if (owner == 0)
            Fail(E_UNEXPECTED, L"The owner has not been saved; it cannot hold links yet");
        if (item == 0)
            Fail(E_INVALIDARG, L"The object has not been saved; it cannot be linked yet");
        // Objects are compared by id alone, whatever their class. Resolve relies on the same rule
        // that one id means one object.
        if (item == owner)
            Fail(E_INVALIDARG, L"An object cannot be linked to itself");
        HostDatabase db = Database();
        std::vector<long> linked = LinkedIds(db, owner);
        // An existing link is not inserted twice; the call still succeeds with result 0.
        if (std::find(linked.begin(), linked.end(), item) == linked.end()) {
            // An origin owner 5 and item 9 are stored as (5, 9); if the owner is the end, the same
            // call stores (9, 5).
            long first = m_ownerIsOrigin ? owner : item;
            long second = m_ownerIsOrigin ? item : owner;
            db.Execute(L"INSERT INTO " + m_definition.name + L" (FirstIntID, SecondIntID, RelationshipType) VALUES (" +
                       std::to_wstring(first) + L", " + std::to_wstring(second) + L", " +
                       std::to_wstring(m_definition.type) + L")");
        }
        *result = 0;
    });
}

STDMETHODIMP RelationshipObject::Query(_IQuery*, _IObjectCollection** objects)
{
    return ComCall(L"RelationshipObject::Query", IID__IObjectContainer, [&] {
        CheckOut(objects);
        *objects = nullptr;
        Fail(E_NOTIMPL, L"A relationship answers Select with a filter, not free queries");
    });
}

STDMETHODIMP RelationshipObject::GetCount(long* count)
{
    return ComCall(L"RelationshipObject::GetCount", IID__IObjectContainer, [&] {
        CheckOut(count);
        // The objects there are: a link whose object is gone does not count.
        HostDatabase db = Database();
        *count = static_cast<long>(Resolve(db, LinkedIds(db, OwnerId())).size());
    });
}

STDMETHODIMP RelationshipObject::GetItem(long intOID, _IPersistentObject** obj)
{
    return ComCall(L"RelationshipObject::GetItem", IID__IObjectContainer, [&] {
        CheckOut(obj);
        *obj = nullptr;
        HostDatabase db = Database();
        std::vector<long> linked = LinkedIds(db, OwnerId());
        // An object that exists but is not linked to this owner is not given out: the caller gets
        // null and success.
        if (std::find(linked.begin(), linked.end(), intOID) == linked.end())
            return;
        auto objects = Resolve(db, {intOID});
        if (!objects.empty())
            PutInterface(obj, objects.front());
    });
}

STDMETHODIMP RelationshipObject::GetAll(_IObjectCollection** objects)
{
    return ComCall(L"RelationshipObject::GetAll", IID__IObjectContainer, [&] {
        CheckOut(objects);
        *objects = nullptr;
        HostDatabase db = Database();
        MakeCollection(Resolve(db, LinkedIds(db, OwnerId())), objects);
    });
}

STDMETHODIMP RelationshipObject::Remove(_IPersistentObject* obj, long, long* result)
{
    return ComCall(L"RelationshipObject::Remove", IID__IObjectContainer, [&] {
        CheckOut(result);
        long owner = OwnerId();
        long item = IntOidOf(obj);
        HostDatabase db = Database();
        long first = m_ownerIsOrigin ? owner : item;
        long second = m_ownerIsOrigin ? item : owner;
        // An unsaved owner or object can have no link row, so no DELETE is sent. The result is 0
        // when a row was removed and 1 when there was none, which is not a failure.
        long removed = owner == 0 || item == 0 ? 0
            : db.Execute(L"DELETE FROM " + m_definition.name + L" WHERE FirstIntID = " + std::to_wstring(first) +
                         L" AND SecondIntID = " + std::to_wstring(second));
        *result = removed > 0 ? 0 : 1;
    });
}

STDMETHODIMP RelationshipObject::Select(BSTR filter, _IObjectCollection** objects)
{
    return ComCall(L"RelationshipObject::Select", IID__IObjectContainer, [&] {
        CheckOut(objects);
        *objects = nullptr;
        // Linked objects may live in different tables: the filter is applied to the objects.
        // OID equals IntOID for every object the framework or the host stores.
        EqualityFilter f = EqualityFilter::Parse(FromBstr(filter), {L"Name", L"IntOID", L"OID"});
        // Name must be compared with text, and IntOID or OID with a number: a filter for Name with
        // the number 5 is refused here.
        if (f.column == L"Name" ? !f.isText : f.isText)
            Fail(E_INVALIDARG, L"The filter compares " + f.column + L" with a value of the wrong kind");
        HostDatabase db = Database();
        std::vector<CComPtr<IUnknown>> matching;
        // All linked objects are loaded before any is tested, so the cost follows the number of
        // links, not of matches. Names must match exactly, letter case included.
        for (const auto& item : Resolve(db, LinkedIds(db, OwnerId()))) {
            _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(item);
            bool match = f.column == L"Name" ? FromBstr(object->GetName()) == f.text
                                             : object->GetIntOID() == f.number;
            if (match)
                matching.push_back(item);
        }
        MakeCollection(matching, objects);
    });
}

STDMETHODIMP RelationshipObject::Reload(_IPersistentObject* obj)
{
    return ComCall(L"RelationshipObject::Reload", IID__IObjectContainer, [&] {
        _IPersistentObjectPtr object(obj);
        if (object == 0)
            Fail(E_POINTER, L"No object to reload");
        // The object reloads itself; neither the link table nor a prior Initialize is needed.
        object->Reload();
    });
}
