// The shop check itself: ids, lines, documents and numbers read straight from the stored
// rows, with faults gathered by kind so a badly broken shop still reads in a few lines.
#include "ShopConsistency.h"
#include "ReceiptStoredRows.h"
#include "TilloraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <vector>

namespace shop_check {

namespace {

using receipt_screen::StoredRows;
using tillora_test::Utf8;

// A document is whole from status 2 upwards, but only exactly 3 counts as issued; every other
// status is counted with the unissued ones.
const long kCompleted = 2;
const long kIssued = 3;

// Faults by kind: each kind fails the test once, with its count and its first examples, so that
// a shop with hundreds of doubled numbers still reads in a few lines.
class Faults {
public:
    // Counting goes on past the third example, only the text stops growing: five faults of one
    // kind read as "5 time(s)" with three examples below.
    void Add(const std::string& kind, const std::string& example)
    {
        Kind& k = m_kinds[kind];
        if (++k.count <= 3)
            k.examples += "\n    " + example;
    }
    // The failures are raised when the collector goes out of scope, so CheckShop reports them as
    // it returns, while the caller's SCOPED_TRACE still applies. ADD_FAILURE is not fatal, so each
    // kind gets its turn and the test runs on.
    ~Faults()
    {
        for (const auto& k : m_kinds)
            ADD_FAILURE() << k.first << ": " << k.second.count << " time(s), e.g." << k.second.examples;
    }

private:
    struct Kind {
        long count = 0;
        std::string examples;
    };
    // Keyed by the text of the kind: two checks using the same wording would be merged into one
    // failure, and the report comes out in alphabetical order, not in the order found.
    std::map<std::string, Kind> m_kinds;
};

long Number(const host::FieldValues& row, const wchar_t* column)
{
    return StoredRows::Number(row, column);
}

std::string Id(long id)
{
    return std::to_string(id);
}

// The tables of persistent objects: the five columns every class has, among them IntOID and
// PRefCount (the system tables number their rows otherwise).
bool IsObjectTable(const StoredRows& rows, const std::wstring& table)
{
    // The columns are read off the first row, so an empty table does not count as an object table;
    // it has no ids to check anyway.
    const std::vector<host::FieldValues>& all = rows.Rows(table);
    return !all.empty() && all.front().Find(L"IntOID") && all.front().Find(L"PRefCount");
}

// Works in two passes: first the drawn ids, then the objects of every table against them. An id
// drawn but used by no object is counted and is no fault; only the opposite is.
void CheckIds(const StoredRows& rows, const std::vector<std::wstring>& tables, Faults& faults, Figures& figures)
{
    // A multiset, because a set would swallow the second draw of an id and hide the fault looked
    // for below.
    std::multiset<long> drawn;
    for (const host::FieldValues& row : rows.Rows(L"UsedIDs"))
        drawn.insert(Number(row, L"SourceID"));
    figures.usedIds = static_cast<long>(drawn.size());
    // Walks every draw, not every distinct id, so 5, 7, 7 gives the fault for id 7 twice.
    for (long id : drawn)
        if (drawn.count(id) > 1)
            faults.Add("an id drawn twice from UsedIDs", "id " + Id(id));

    // One map for all tables, so that two objects clash even when they lie in different tables.
    std::map<long, std::wstring> owner;
    for (const std::wstring& table : tables) {
        if (!IsObjectTable(rows, table))
            continue;
        for (const host::FieldValues& row : rows.Rows(table)) {
            const long id = Number(row, L"IntOID");
            ++figures.objects;
            // emplace leaves an existing entry alone, so a third object with the same id is again
            // reported against the first table that held it.
            const auto taken = owner.emplace(id, table);
            if (!taken.second)
                faults.Add("two objects with one id", "id " + Id(id) + " in " + Utf8(taken.first->second) + " and " +
                                                          Utf8(table));
            if (!drawn.count(id))
                faults.Add("an object id not drawn from UsedIDs", Utf8(table) + " " + Id(id));
        }
    }
}

// Rows whose column reads 0 are gathered under key 0, which stands for "belongs to none" in the
// checks of CheckShop.
std::map<long, long> CountBy(const std::vector<host::FieldValues>& rows, const wchar_t* column)
{
    std::map<long, long> counts;
    for (const host::FieldValues& row : rows)
        ++counts[Number(row, column)];
    return counts;
}

// The shop prints on one device: every slip carries the device's next number ("Αρ. n"), so no
// two slips share one, and the device's counter counts every slip (none taken twice or lost).
void CheckSlips(const StoredRows& rows, const std::string& folder, Faults& faults, Figures& figures)
{
    const std::wstring mark = L"Αρ. ";
    std::vector<long> numbers;
    for (const std::wstring& slip : tillora_test::FilesIn(folder, "Printed")) {
        // The number is read from just behind the mark up to the first character that is no digit.
        // A slip without the mark is reported and left out of the numbers, so it is missing from
        // the slip count too.
        const size_t at = slip.find(mark);
        if (at == std::wstring::npos)
            faults.Add("a slip without its number", Utf8(slip));
        else
            numbers.push_back(std::wcstol(slip.c_str() + at + mark.size(), nullptr, 10));
    }
    figures.slips = static_cast<long>(numbers.size());
    // Sorting brings equal numbers side by side, so comparing neighbours is enough; a number
    // printed three times is reported twice.
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] == numbers[i - 1])
            faults.Add("a slip number printed twice", "number " + Id(numbers[i]));
    long counted = 0;
    for (const host::FieldValues& device : rows.Rows(L"PrintDevice"))
        counted += Number(device, L"DeviceCounter");
    // Lost slips show up here and not in the numbers: slips 1, 2 and 4 with the counter at 4 are
    // no duplicates, but 4 against 3 slips is a fault.
    if (counted != figures.slips)
        faults.Add("a printer's counter other than the slips it printed",
                   "counter " + Id(counted) + ", " + Id(figures.slips) + " slips");
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Figures& f)
{
    out << f.issued << " issued and " << f.unissued << " other documents, " << f.receipts << " receipts, " << f.lines
        << " lines, " << f.objects << " object ids (" << f.usedIds << " drawn), " << f.slips << " slips";
    for (const auto& s : f.highestNumber)
        out << ", series " << Utf8(s.first) << " numbers 1.." << s.second;
    return out;
}

// Failures are added to the running test without ending it, and the figures come back either way,
// so a caller can test further on them, such as that no unissued document was left by a failed
// closing.
Figures CheckShop(const Expected& expected)
{
    Figures figures;
    const StoredRows rows;
    // Must live until the function returns, since its destructor does the reporting.
    Faults faults;

    CheckIds(rows, rows.Tables(), faults, figures);
    if (!expected.printedIn.empty())
        CheckSlips(rows, expected.printedIn, faults, figures);

    const std::vector<host::FieldValues>& receipts = rows.Rows(L"RetailReceipt");
    const std::vector<host::FieldValues>& documents = rows.Rows(L"SalesDocument");
    const std::vector<host::FieldValues>& lines = rows.Rows(L"ReceiptLine");
    figures.receipts = static_cast<long>(receipts.size());
    figures.lines = static_cast<long>(lines.size());
    // A line carries both a receipt id and a document id, so the same rows are counted once by
    // each; the document loop compares the two counts.
    const std::map<long, long> receiptLines = CountBy(lines, L"ReceiptID");
    const std::map<long, long> documentLines = CountBy(lines, L"DocumentID");
    std::set<long> receiptIds, documentIds;
    for (const host::FieldValues& r : receipts)
        receiptIds.insert(Number(r, L"IntOID"));
    for (const host::FieldValues& d : documents)
        documentIds.insert(Number(d, L"IntOID"));
    // An id missing from the map has no rows, hence 0. The maps of lines are const, so operator[]
    // could not be used on them.
    auto linesOf = [](const std::map<long, long>& counts, long id) {
        const auto found = counts.find(id);
        return found == counts.end() ? 0L : found->second;
    };

    // Every line belongs to a stored receipt or a stored document.
    for (const host::FieldValues& line : lines) {
        // Either id may be 0, but not both; an id that is not 0 must lead to a stored row.
        const long receipt = Number(line, L"ReceiptID"), document = Number(line, L"DocumentID");
        const std::string which = "line " + Id(Number(line, L"IntOID"));
        if (receipt == 0 && document == 0)
            faults.Add("a line of no receipt and no document", which);
        if (receipt != 0 && !receiptIds.count(receipt))
            faults.Add("a line without its receipt", which + " of receipt " + Id(receipt));
        if (document != 0 && !documentIds.count(document))
            faults.Add("a line without its document", which + " of document " + Id(document));
    }

    // Every document is whole: completed at least, with its receipt's lines; issued ones numbered.
    std::map<std::wstring, std::vector<long>> numbers;
    // Documents without a receipt are counted under key 0.
    std::map<long, long> documentsOfReceipt, issuedOfReceipt;
    for (const host::FieldValues& d : documents) {
        const long id = Number(d, L"IntOID"), status = Number(d, L"Status"), receipt = Number(d, L"ReceiptID");
        const long number = Number(d, L"Number"), count = linesOf(documentLines, id);
        const std::string which = "document " + Id(id) + " (status " + Id(status) + ", number " + Id(number) + ", " +
                                  Id(count) + " lines)";
        if (status < kCompleted)
            faults.Add("a document left half made", which);
        if (count == 0)
            faults.Add("a document without lines", which);
        if (receipt != 0 && !receiptIds.count(receipt))
            faults.Add("a document whose receipt is gone", which + " of receipt " + Id(receipt));
        // Compared only when the receipt is stored; a missing one is already reported above. A
        // receipt with 3 lines whose document has 2 is a fault.
        if (receipt != 0 && receiptIds.count(receipt) && count != linesOf(receiptLines, receipt))
            faults.Add("a document without all its receipt's lines",
                       which + ", receipt " + Id(receipt) + " has " + Id(linesOf(receiptLines, receipt)));
        if (expected.linesPerSale && count != expected.linesPerSale)
            faults.Add("a document with other lines than its sale's", which);
        ++documentsOfReceipt[receipt];
        // An issued document without number or series still counts as issued, but stays out of the
        // per-series lists.
        if (status == kIssued) {
            ++figures.issued;
            ++issuedOfReceipt[receipt];
            const std::wstring series = StoredRows::Value(d, L"SeriesText");
            if (number <= 0 || series.empty())
                faults.Add("an issued document without its number", which);
            else
                numbers[series].push_back(number);
        } else {
            ++figures.unissued;
            if (number != 0)
                faults.Add("a number on a document that was not issued", which);
        }
    }

    // A receipt has one document at most; a closed sale has its issued one.
    for (const host::FieldValues& r : receipts) {
        const long id = Number(r, L"IntOID");
        const std::string which = "receipt " + Id(id) + " (" + Id(linesOf(receiptLines, id)) + " lines)";
        if (linesOf(documentsOfReceipt, id) > 1)
            faults.Add("a receipt with a second document", which + " has " + Id(linesOf(documentsOfReceipt, id)));
        // Anything but exactly one is a fault, so two issued documents for one receipt are caught
        // here as well as above.
        if (expected.everySaleClosed && linesOf(issuedOfReceipt, id) != 1)
            faults.Add("a receipt left open (no issued document)", which);
        if (expected.linesPerSale && linesOf(receiptLines, id) != expected.linesPerSale)
            faults.Add("a receipt with other lines than its sale's", which);
    }
    // Also catches unissued documents that the receipt loop cannot reach, those with no receipt or
    // a missing one.
    if (expected.everySaleClosed && figures.unissued != 0)
        faults.Add("a document left un-issued by a closed sale", Id(figures.unissued) + " of them");

    // Numbers per series: 1 to n, each once, and the series' counter at n (no number taken and lost).
    std::map<std::wstring, long> counters;
    for (const host::FieldValues& s : rows.Rows(L"DocumentSeries")) {
        // Several rows may share one series text; the highest counter among them is the one
        // compared.
        long& counter = counters[StoredRows::Value(s, L"SeriesText")];
        counter = std::max(counter, Number(s, L"Counter"));
    }
    // Gives a series with no issued numbers an empty list, so the next loop visits it too: a
    // counter at 3 with nothing issued is compared with 0 and reported.
    for (const auto& c : counters)
        numbers[c.first];
    for (auto& series : numbers) {
        std::vector<long>& n = series.second;
        std::sort(n.begin(), n.end());
        const std::string name = "series " + Utf8(series.first);
        // Has to run before std::unique below, which drops the doubles.
        for (size_t i = 1; i < n.size(); ++i)
            if (n[i] == n[i - 1])
                faults.Add("a number issued twice", name + " number " + Id(n[i]));
        // The vector keeps its length, so the search for gaps must stop at this end and not at
        // n.end().
        const std::vector<long>::iterator end = std::unique(n.begin(), n.end());
        // Numbers 1, 2 and 4 report 3 as skipped; an empty series has nothing to walk.
        for (long expectedNumber = 1; expectedNumber <= (n.empty() ? 0 : n.back()); ++expectedNumber)
            if (!std::binary_search(n.begin(), end, expectedNumber))
                faults.Add("a number skipped", name + " number " + Id(expectedNumber));
        const long highest = n.empty() ? 0 : n.back();
        // A series that has documents but no DocumentSeries row reads as counter 0 here and is
        // reported. Numbers 1 to 3 with the counter at 4 mean that a number was taken and lost.
        if (counters[series.first] != highest)
            faults.Add("a series' counter not at its last issued number",
                       name + " counter " + Id(counters[series.first]) + ", last issued " + Id(highest));
        if (highest)
            figures.highestNumber[series.first] = highest;
    }
    // A negative value turns the check off; 0 is a real expectation, that nothing was issued.
    if (expected.issued >= 0) {
        EXPECT_EQ(expected.issued, figures.issued) << "issued documents";
    }
    return figures;
}

} // namespace shop_check
