// A sales document's pending writes (begun by its first save, settled by issue, delete or
// release), its lines copied in from receipts, and its status and party.
#include "SalesDocument.h"
#include "Money.h"
#include "ReceiptLine.h"
#include "RetailLinks.h"
#include "RetailReceipt.h"
#include <BestEffort.h>

using namespace host;
using namespace shop;

namespace {

// The document whose writes are pending on this thread: one at a time.
thread_local SalesDocument* t_pendingDocument = nullptr;

} // namespace

// Both columns start at 1, so a caller has to set 0 explicitly for a document that is not for sale
// or carries no prices.
SalesDocument::SalesDocument() : ShopObject(Table())
{
    Put(L"ForSale", _variant_t(1L));
    Put(L"WithPrice", _variant_t(1L));
}

// Runs inside Release, a COM frame: nothing may leave it.
void SalesDocument::FinalRelease() noexcept
{
    // A failed commit is raised again by SettleWrites, and an exception leaving this noexcept
    // function would end the process, hence the BestEffort around it.
    BestEffort(Dropped::InTeardown, [&] { SettleWrites(!m_failed && !IsModified()); });
    // The slot is a raw pointer and must not outlive the object, whatever became of the settling
    // above.
    if (t_pendingDocument == this)
        t_pendingDocument = nullptr;
    ShopObject::FinalRelease();
}

// A document made while another's writes are pending settles that one first, as its release
// would. Inside an operation's transaction the document's writes are simply part of it.
void SalesDocument::BeginWrites()
{
    // Comes before the check of Active(), so that the other document's transaction is closed and
    // not taken for a surrounding operation.
    SettleOtherWrites();
    if (m_writes || ShopTransaction::Active())
        return;
    m_writes.reset(new ShopTransaction);
    // A failure from before these writes, such as one noted by MarkFailed, must not stop their
    // commit.
    m_failed = false;
    t_pendingDocument = this;
}

void SalesDocument::SettleWrites(bool commit)
{
    if (!m_writes)
        return;
    // Moved to a local first, so that during the commit or rollback WritesPending() is already
    // false and a nested call returns at once.
    std::unique_ptr<ShopTransaction> writes(std::move(m_writes));
    if (t_pendingDocument == this)
        t_pendingDocument = nullptr;
    if (commit) {
        try {
            writes->Commit();
            return;
        } catch (...) {
            writes->Rollback();
            // The rollback took the stored row away, so the object must stop counting as stored;
            // its next save then inserts again.
            ForgetRow();
            throw;
        }
    }
    writes->Rollback();
    ForgetRow();
}

// A failed commit of the other document reaches the caller: the first Save of this document then
// fails before anything of it is written.
void SalesDocument::SettleOtherWrites()
{
    SalesDocument* other = t_pendingDocument;
    if (other && other != this)
        other->SettleWrites(!other->m_failed && !other->IsModified());
}

// Counts only while writes are pending; with none there is nothing to hold back.
void SalesDocument::OnCallFailed() noexcept
{
    if (m_writes)
        m_failed = true;
}

STDMETHODIMP SalesDocument::Save(long* result)
{
    return ShopCall(Where(L"Save").c_str(), IID__IPersistentObject, [&] {
        CheckOut(result);
        // Only the first save opens the transaction; later ones write into it while it is pending.
        if (!IsStored())
            BeginWrites();
        try {
            // Named through the base because this class's own Save(long*) hides it.
            ShopRecord::Save();
        } catch (...) {
            if (!IsStored())
                SettleWrites(false);  // nothing of it is kept
            throw;
        }
        *result = 0;
    });
}

STDMETHODIMP SalesDocument::Delete(long, long* result)
{
    return ShopCall(Where(L"Delete").c_str(), IID__IPersistentObject, [&] {
        CheckOut(result);
        // Rolling back undoes the document and the lines stored with it in one step, so the
        // ordinary delete is not needed.
        if (m_writes)
            SettleWrites(false);
        else
            ShopRecord::Delete();
        *result = 0;
    });
}

std::vector<CComPtr<IUnknown>> SalesDocument::Lines()
{
    std::vector<CComPtr<IUnknown>> lines;
    // IntOID settles the order of lines with equal positions. An unsaved document has no id to
    // select by, so its lines come from m_pending alone.
    if (IsStored())
        lines = SelectObjects<ReceiptLine>(L"DocumentID = " + std::to_wstring(IntOID()), L"Position, IntOID");
    for (auto& line : m_pending)
        lines.emplace_back(line->GetUnknown());
    return lines;
}

// The discounts apply to the sum, not to single lines: lines grossing 10.00 and 5.50 go on as
// 15.50. With no lines the sum is 0.
ReceiptTotals SalesDocument::Totals()
{
    double lines = 0.0;
    for (auto& unknown : Lines())
        lines += ReceiptLine::Own(unknown)->Amounts().gross;
    return DiscountedTotals(lines, Real(L"DiscountPercent"), Real(L"DiscountAmount"));
}

// Leaves the document's discount as it is when the line belongs to no receipt or the receipt is no
// longer found. The values are copied, so a later change to the receipt does not reach the
// document.
void SalesDocument::TakeDiscountOf(ReceiptLine& line)
{
    const long receiptId = line.Long(L"ReceiptID");
    if (receiptId == 0)
        return;
    auto found = SelectObjects<RetailReceipt>(L"IntOID = " + std::to_wstring(receiptId));
    if (found.empty())
        return;
    CComPtr<RetailReceipt> receipt = RetailReceipt::Own(found.front());
    Put(L"ReceiptID", _variant_t(receiptId));
    Put(L"DiscountPercent", _variant_t(receipt->Real(L"DiscountPercent")));
    Put(L"DiscountAmount", _variant_t(receipt->Real(L"DiscountAmount")));
}

// The document must be stored already, since its IntOID becomes the line's link.
void SalesDocument::StoreLine(ReceiptLine& line, long position)
{
    line.Put(L"DocumentID", _variant_t(IntOID()));
    line.Put(L"Position", _variant_t(position));
    line.ShopRecord::Save();
}

void SalesDocument::SetStatus(Status status)
{
    // The status only rises: Prepare (1) on a completed document (2) finds 2 < 1 false and leaves
    // 2. The total below is refreshed either way.
    if (Long(L"Status") < status)
        Put(L"Status", _variant_t(static_cast<long>(status)));
    Put(L"Total", _variant_t(Totals().payable));
}

STDMETHODIMP SalesDocument::AddLine(IUnknown* line, long* position)
{
    return ShopCall(Where(L"AddLine").c_str(), IID__ISalesDocument, [&] {
        CheckOut(position);
        CComPtr<ReceiptLine> source = ReceiptLine::Own(line);
        if (!source)
            Fail(E_INVALIDARG, L"Only receipt lines of the shop go into a sales document");
        if (Long(L"Status") == Issued)
            Fail(E_ACCESSDENIED, L"The document has been issued; it takes no more lines");
        // Works on a copy, so the receipt keeps its own line; StoreLine later gives the copy its
        // new document and position.
        CComPtr<ReceiptLine> copy = ReceiptLine::Create();
        copy->CopyFrom(*source);
        // Counted before the copy is added: with two lines present the new one gets 3. AfterSave
        // numbers waiting lines from 1 in the same order, so the position returned here still
        // holds after the first save.
        long next = static_cast<long>(Lines().size()) + 1;
        if (next == 1)
            TakeDiscountOf(*source);
        if (IsStored())
            StoreLine(*copy, next);
        else
            m_pending.push_back(copy);
        *position = next;
    });
}

STDMETHODIMP SalesDocument::GetLines(_IObjectCollection** lines)
{
    return ShopCall(Where(L"GetLines").c_str(), IID__ISalesDocument, [&] {
        CheckOut(lines);
        *lines = nullptr;
        PutInterface(lines, MakeCollection(Lines()).GetInterfacePtr());
    });
}

// Worked out afresh from the lines, so it can differ from the stored Total, which changes only
// with SetStatus.
STDMETHODIMP SalesDocument::GetTotal(double* total)
{
    return ShopCall(Where(L"GetTotal").c_str(), IID__ISalesDocument, [&] {
        CheckOut(total);
        *total = Totals().payable;
    });
}

STDMETHODIMP SalesDocument::GetDiscount(double* discount)
{
    return ShopCall(Where(L"GetDiscount").c_str(), IID__ISalesDocumentExtra, [&] {
        CheckOut(discount);
        *discount = Totals().discount;
    });
}

STDMETHODIMP SalesDocument::GetParty(IUnknown** party)
{
    return ShopCall(Where(L"GetParty").c_str(), IID__ISalesDocument, [&] {
        CheckOut(party);
        *party = nullptr;
        long id = Long(L"PartyID");
        if (id != 0) {
            _IPersistentObjectPtr p(CLSID_Party, nullptr, CLSCTX_ALL);
            if (p == 0)
                Fail(REGDB_E_CLASSNOTREG, L"The party class is not installed");
            // The id has to be set first, as it tells Reload which row to fetch.
            p->SetIntOID(id);
            p->Reload();
            PutInterface(party, p.GetInterfacePtr());
        }
    });
}

STDMETHODIMP SalesDocument::SetParty(IUnknown* party)
{
    return ShopCall(Where(L"SetParty").c_str(), IID__ISalesDocument,
                    [&] { Put(L"PartyID", _variant_t(retail::StoredIdOf(party, L"party"))); });
}

STDMETHODIMP SalesDocument::Complete()
{
    return ShopCall(Where(L"Complete").c_str(), IID__ISalesDocument, [&] { SetStatus(Completed); });
}

STDMETHODIMP SalesDocument::Prepare()
{
    return ShopCall(Where(L"Prepare").c_str(), IID__ISalesDocument, [&] { SetStatus(Prepared); });
}

STDMETHODIMP SalesDocument::GetDate(VARIANT* date)
{
    return ShopCall(Where(L"GetDate").c_str(), IID__ISalesDocument, [&] {
        CheckOut(date);
        // Initialised, not cleared: an out parameter may hold garbage, which must not be freed as
        // a value.
        VariantInit(date);
        V_VT(date) = VT_DATE;
        V_DATE(date) = Real(L"DocDate");
    });
}

STDMETHODIMP SalesDocument::SetDate(VARIANT date)
{
    return ShopCall(Where(L"SetDate").c_str(), IID__ISalesDocument, [&] { Put(L"DocDate", _variant_t(DateOf(date))); });
}

void SalesDocument::AfterSave(HostDatabase&, bool inserted)
{
    // After the first save AddLine stores its lines directly, so a later save has none to write.
    if (!inserted)
        return;
    // Emptying m_pending keeps Lines() from giving a line twice, once from the table and once from
    // memory. m_storing holds the lines until OnStored or AfterSaveFailed tells the outcome.
    m_storing.swap(m_pending);
    long position = 0;
    for (auto& line : m_storing)
        StoreLine(*line, ++position);
}

void SalesDocument::OnStored()
{
    m_storing.clear();  // their save committed
}

// The lines of a failed first save are the document's again, new as they were.
void SalesDocument::AfterSaveFailed(bool inserted)
{
    if (!inserted || m_storing.empty())
        return;
    // The save may have stopped midway: if the second of three lines failed, only the first can
    // count as stored and has to forget its row.
    for (auto& line : m_storing)
        if (line->IsStored())
            line->ForgetRow();
    m_pending.swap(m_storing);
    m_storing.clear();
}

// A deleted document takes its lines with it; one with a number is kept.
void SalesDocument::BeforeDelete(HostDatabase& db)
{
    if (Long(L"Number") != 0)
        Fail(E_ACCESSDENIED, L"The document carries the number " + std::to_wstring(Long(L"Number")) +
                                 L" and is kept");
    // Opens a pair that AfterDelete closes: the lines are removed here, and m_removal then learns
    // whether the delete went through.
    m_removal.Remove(db, Lines());
}

// Waiting lines are dropped only after a delete that succeeded; otherwise the document keeps them.
void SalesDocument::AfterDelete(bool done)
{
    m_removal.Forget(done, L"DocumentID");
    if (done)
        m_pending.clear();
}
