// The receipt screen end to end, as a shop meets it: the real PosShell.exe runs a cashier's
// script against a shop made for the test (the module's set-up, the demo catalogue, Pondera's
// scale station where the scale is wanted), and the rows the screen left in the shop are read
// back here and compared with what the screen showed. The scripts are written from templates:
// every number they expect is formatted by the locale here.
#include "DemoShop.h"
#include "TilloraTestSupport.h"
#include <ReceiptResource.h>
#include <TellerDialogIds.h>

#include <ChildProcess.h>
#include <Retail_ptr.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tillora_test;

namespace {

typedef std::map<std::wstring, std::wstring> Values;

// Money as the host rounds it: to the cent, half away from zero. A binary product that stands
// for a half cent (0,75 x 1,70 = 1,2749999...) counts as that half: it is first brought to
// the nearest millionth of a cent.
double Cents(double value)
{
    const double cents = std::round(value * 100.0 * 1e6) / 1e6;
    return std::round(cents) / 100.0;
}

// A number as the screen's display and the pole display write it: the locale's separators and
// number of decimals, none for a whole number.
std::wstring Shown(double value)
{
    wchar_t plain[64], formatted[64] = L"", separator[8] = L"";
    std::swprintf(plain, 64, L"%.6f", value);
    GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain, nullptr, formatted, 64);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    std::wstring text = formatted;
    if (std::wcstod(plain, nullptr) == std::floor(std::wcstod(plain, nullptr)))
        text = text.substr(0, text.find(separator));
    return text == L"-0" ? L"0" : text;
}

// The character the keypad's point key types.
std::wstring KeypadPoint()
{
    wchar_t separator[8] = L"";
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SMONDECIMALSEP, separator, 8);
    return std::wstring(separator, separator[0] ? 1 : 0);
}

// A number as the object list's cell writes it: rounded to three decimals, converted as the
// locale writes it.
std::wstring Cell(double value)
{
    double rounded = value;
    VarR8Round(value, 3, &rounded);
    _variant_t number(rounded);
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeTypeEx(&text, &number, LOCALE_USER_DEFAULT, 0, VT_BSTR)))
        return L"?";
    std::wstring cell(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return cell;
}

// The pole display's two lines after a sale: the line's quantity, product and amount, then
// the running total, 20 characters each.
std::wstring PoleLine1(double quantity, const std::wstring& product, double amount)
{
    std::wstring left = Shown(quantity) + L"X" + product;
    const std::wstring right = L" " + Shown(amount);
    left = right.size() >= 20 ? L"" : left.substr(0, 20 - right.size());
    left.resize(20 - right.size(), L' ');
    return left + right;
}
std::wstring PoleLine2(double total)
{
    const std::wstring text = L"ΜΕΡΙΚΟ: " + Shown(total);
    return std::wstring(text.size() < 20 ? 20 - text.size() : 0, L' ') + text.substr(0, 20);
}

// A script word: quoted, its quotes doubled.
std::wstring Quoted(const std::wstring& text)
{
    std::wstring word = L"\"";
    for (wchar_t c : text)
        word += c == L'"' ? L"\"\"" : std::wstring(1, c);
    return word + L"\"";
}

// The controls that scripts press, show and select, by the names ReceiptResource.h and
// TellerDialogIds.h give them (with the dialog's OK and Cancel): {IDC_KEY_2} in a template.
#define CONTROL(id) { #id, id }
const struct {
    const char* name;
    int id;
} kControls[] = {
    CONTROL(IDOK),          CONTROL(IDCANCEL),           CONTROL(IDC_TOTAL),           CONTROL(IDC_DISPLAY),
    CONTROL(IDC_KEY_0),     CONTROL(IDC_KEY_1),          CONTROL(IDC_KEY_2),           CONTROL(IDC_KEY_3),
    CONTROL(IDC_KEY_4),     CONTROL(IDC_KEY_5),          CONTROL(IDC_KEY_6),           CONTROL(IDC_KEY_7),
    CONTROL(IDC_KEY_8),     CONTROL(IDC_KEY_9),          CONTROL(IDC_KEY_POINT),       CONTROL(IDC_KEY_CLEAR),
    CONTROL(IDC_PARK),      CONTROL(IDC_NO_DOCUMENT),    CONTROL(IDC_CATEGORY_TREE),   CONTROL(IDC_LINE_LIST),
    CONTROL(IDC_QUANTITY_UP), CONTROL(IDC_QUANTITY_DOWN), CONTROL(IDC_SELECT_NEXT),    CONTROL(IDC_SELECT_PREVIOUS),
    CONTROL(IDC_DISCOUNT_PERCENT), CONTROL(IDC_DISCOUNT_AMOUNT), CONTROL(IDC_TELLERS_LIST), CONTROL(IDC_ORDERS_LIST),
};
#undef CONTROL

// The id a template's {name} stands for when name is one of the controls above, else "".
std::wstring ControlId(const std::wstring& name)
{
    for (const auto& c : kControls)
        if (name == std::wstring(c.name, c.name + std::char_traits<char>::length(c.name)))
            return std::to_wstring(c.id);
    return std::wstring();
}

// The template with its names replaced: {=X} is the number X (C notation) as the display
// writes it, {cell=X} as the list writes it, {name} a value of the table or a control's id.
// A value is a piece of script too, whose controls are named; other braces in it (a CLSID)
// stay as they are.
std::wstring Fill(const std::wstring& text, const Values& values, bool inValue = false)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'{') {
            out += text[i];
            continue;
        }
        const size_t close = text.find(L'}', i);
        if (close == std::wstring::npos) {
            ADD_FAILURE() << "a template's { is not closed";
            return out;
        }
        const std::wstring name = text.substr(i + 1, close - i - 1);
        const auto value = values.find(name);
        if (name.compare(0, 1, L"=") == 0)
            out += Shown(std::wcstod(name.c_str() + 1, nullptr));
        else if (name.compare(0, 5, L"cell=") == 0)
            out += Cell(std::wcstod(name.c_str() + 5, nullptr));
        else if (value != values.end())
            out += Fill(value->second, Values(), true);
        else if (!ControlId(name).empty())
            out += ControlId(name);
        else if (inValue)
            out += text.substr(i, close - i + 1);
        else
            ADD_FAILURE() << "the template names no value " << Utf8(name);
        i = close;
    }
    return out;
}

// What one run of PosShell reported.
struct ShellRun {
    DWORD exitCode;
    std::wstring output;

    // The rows the last `show LIST` printed, cells split.
    std::vector<std::vector<std::wstring>> ShownRows(const std::wstring& list) const
    {
        std::vector<std::vector<std::wstring>> rows;
        const std::wstring head = L": show " + Quoted(list) + L" -> ok, ";
        const size_t at = output.rfind(head);
        if (at == std::wstring::npos)
            return rows;
        size_t line = output.find(L'\n', at);
        while (line != std::wstring::npos && output.compare(line + 1, 4, L"    ") == 0) {
            const size_t end = output.find(L'\n', line + 1);
            std::wstring text = output.substr(line + 5, end - line - 5);
            text = text.substr(text.find(L": ") + 2);
            std::vector<std::wstring> cells;
            for (size_t start = 0;;) {
                const size_t bar = text.find(L" | ", start);
                cells.push_back(text.substr(start, bar - start));
                if (bar == std::wstring::npos)
                    break;
                start = bar + 3;
            }
            rows.push_back(cells);
            line = end;
        }
        return rows;
    }
    // The text the last `show CONTROL` printed for a control that is no list.
    std::wstring ShownText(const std::wstring& control) const
    {
        const std::wstring head = L": show " + Quoted(control) + L" -> ok, \"";
        const size_t at = output.rfind(head);
        if (at == std::wstring::npos)
            return L"(not shown)";
        const size_t start = at + head.size();
        return output.substr(start, output.find(L"\"\n", start) - start);
    }
};

// Runs PosShell.exe with the script, written beside the screenshots in the working folder.
ShellRun RunShell(const std::string& name, const std::wstring& script,
                  const std::vector<std::pair<std::wstring, std::wstring>>& environment = {})
{
    const std::string file = "scenario-" + name + ".txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << Utf8(script);
    }
    char full[MAX_PATH];
    GetFullPathNameA(file.c_str(), MAX_PATH, full, nullptr);
    const std::wstring command = L"\"" + testsupport::BesideThisProgram(L"PosShell.exe") + L"\" --script \"" +
                                 LinesFromUtf8(full) + L"\"";
    testsupport::ChildResult child = testsupport::RunChild(command, environment, true);
    ShellRun run{child.exitCode, LinesFromUtf8(child.output)};
    std::cout << "---- PosShell " << name << " (exit " << run.exitCode << ")\n" << Utf8(run.output) << std::flush;
    return run;
}

// A product of the shop's catalogue, as the host stores it.
struct Product {
    std::wstring code, name, barcode;
    double price = 0.0, vatRate = 0.0;
    // What a line of this product amounts to with VAT.
    double Amount(double quantity) const { return Cents(quantity * price * (1.0 + vatRate / 100.0)); }
};

Product ProductOfCode(const wchar_t* code)
{
    Product p;
    _IObjectContainerPtr items(CLSID_ItemStore, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr found = items->Select(_bstr_t((std::wstring(L"WHERE Code = '") + code + L"'").c_str()));
    if (found->GetCount() < 1) {
        ADD_FAILURE() << "the catalogue has no product " << Utf8(code);
        return p;
    }
    _IItemPtr item = _IItemPtr::QueryFrom(found->Item(1).GetInterfacePtr());
    p.code = code;
    p.name = Text(_IPersistentObjectPtr::QueryFrom(item.GetInterfacePtr())->GetName());
    p.barcode = Text(item->GetBarCode());
    p.price = item->GetPrice();
    _IVatCategoryPtr vat = _IVatCategoryPtr::QueryFrom(item->GetVatCategory().GetInterfacePtr());
    p.vatRate = vat ? vat->GetRate() : 0.0;
    return p;
}

// A stored line as the screen's list writes it.
struct StoredLine {
    std::wstring quantity, name, amount;
    bool operator==(const StoredLine& o) const { return quantity == o.quantity && name == o.name && amount == o.amount; }
};
std::ostream& operator<<(std::ostream& out, const StoredLine& line)
{
    return out << Utf8(line.quantity + L" | " + line.name + L" | " + line.amount);
}

std::vector<StoredLine> LinesOf(_IObjectCollectionPtr lines, double* sum = nullptr)
{
    std::vector<StoredLine> stored;
    if (sum)
        *sum = 0.0;
    for (long i = 1; i <= lines->GetCount(); ++i) {
        _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(lines->Item(i).GetInterfacePtr());
        stored.push_back({Cell(line->GetQuantity()), Text(_IPersistentObjectPtr::QueryFrom(line.GetInterfacePtr())->GetName()),
                          Cell(line->GetAmount(0))});
        if (sum)
            *sum += line->GetAmount(0);
    }
    return stored;
}

std::vector<StoredLine> AsLines(const std::vector<std::vector<std::wstring>>& rows)
{
    std::vector<StoredLine> lines;
    for (const auto& cells : rows)
        lines.push_back({cells.size() > 0 ? cells[0] : L"", cells.size() > 1 ? cells[1] : L"", cells.size() > 2 ? cells[2] : L""});
    return lines;
}

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;

// Every object a store holds, in its order.
std::vector<UnknownHolder> Stored(const CLSID& store)
{
    std::vector<UnknownHolder> objects;
    _IObjectContainerPtr container(store, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr all = container->GetAll();
    for (long i = 1; i <= all->GetCount(); ++i)
        objects.push_back(all->Item(i));
    return objects;
}

const char kSettingsKey[] = "Software\\ToskelSoftware\\Parvanel\\Settings";

// A DWORD of the shop's settings in the registry for the test's time; put back as it was.
class SettingValue {
public:
    explicit SettingValue(const char* name) : m_name(name)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        m_size = sizeof m_saved;
        m_had = RegQueryValueExA(m_key, name, nullptr, &m_type, m_saved, &m_size) == ERROR_SUCCESS;
    }
    ~SettingValue()
    {
        if (m_had)
            RegSetValueExA(m_key, m_name.c_str(), 0, m_type, m_saved, m_size);
        else
            RegDeleteValueA(m_key, m_name.c_str());
        RegCloseKey(m_key);
    }
    void Set(DWORD value) { RegSetValueExA(m_key, m_name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value); }
    void Remove() { RegDeleteValueA(m_key, m_name.c_str()); }
    bool Read(DWORD* value) const
    {
        DWORD type = 0, size = sizeof *value;
        return RegQueryValueExA(m_key, m_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
    }

private:
    std::string m_name;
    HKEY m_key = nullptr;
    BYTE m_saved[256];
    DWORD m_size = 0, m_type = 0;
    bool m_had = false;
};

// Pondera unregistered while it lives, as on a till without the scale module.
class PonderaUnregistered {
public:
    PonderaUnregistered() { m_ok = Regsvr32(L"/s /u") == 0; }
    ~PonderaUnregistered() { Regsvr32(L"/s"); }
    bool Done() const { return m_ok; }

private:
    static DWORD Regsvr32(const std::wstring& options)
    {
        return testsupport::RunChild(L"regsvr32 " + options + L" \"" + testsupport::BesideThisProgram(L"Pondera.dll") + L"\"")
            .exitCode;
    }
    bool m_ok;
};

// The issued documents, the documents not issued and the receipts the shop holds.
struct ShopRows {
    std::vector<_ISalesDocumentPtr> issued, unissued;
    std::vector<_IRetailReceiptPtr> receipts;
};
ShopRows ReadShop()
{
    ShopRows rows;
    for (UnknownHolder& o : Stored(CLSID_SalesDocumentStore)) {
        _ISalesDocumentPtr d = _ISalesDocumentPtr::QueryFrom(o.GetInterfacePtr());
        (d->GetStatus() == 3 ? rows.issued : rows.unissued).push_back(d);
    }
    for (UnknownHolder& o : Stored(CLSID_RetailReceiptStore))
        rows.receipts.push_back(_IRetailReceiptPtr::QueryFrom(o.GetInterfacePtr()));
    return rows;
}

class ReceiptScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = NewFolder("TilloraScenario");
        ASSERT_EQ(0, CreateDatabase(m_folder.c_str(), m_folder.c_str(), "ACCESS"));
        ASSERT_EQ(0, testsupport::CallCreateDatabase("Pondera.dll", m_folder.c_str(), m_folder.c_str(), "ACCESS"));
        demoshop::Seed();
        for (const wchar_t* code : {L"101", L"102", L"103", L"201", L"301", L"302", L"303", L"401", L"402"})
            m_products[code] = ProductOfCode(code);
        m_limit.Remove();
        m_sort.Remove();
    }

    // The scripts leave weight on the till's scale, which every process of the user shares.
    void TearDown() override
    {
        HKEY devices;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ToskelSoftware\\Parvanel\\Devices", 0, KEY_SET_VALUE, &devices) ==
            ERROR_SUCCESS) {
            RegDeleteValueA(devices, "ScaleGrams");
            RegCloseKey(devices);
        }
    }

    // The scale station the receipt screen looks for (another name leaves the till without
    // one), added by Pondera's tool as the shop's set-up does: a process that opens the shop
    // it was given, where this one keeps the connection of its first shop.
    static void AddStation(const wchar_t* name)
    {
        const std::wstring added = RunTool(std::wstring(L"PonderaTool.exe add ") + name + L" COM1");
        ASSERT_EQ(0u, added.find(L"added ")) << Utf8(added);
    }

    const Product& P(const wchar_t* code) { return m_products[code]; }

    // The values every template may name: the products' names, barcodes and the labels.
    Values Common()
    {
        Values v;
        for (const auto& p : m_products) {
            v[L"name" + p.first] = p.second.name;
            v[L"barcode" + p.first] = p.second.barcode;
        }
        const std::vector<demoshop::DemoLabel> labels = demoshop::Labels();
        v[L"tomatoLabel"] = labels.at(0).code;
        v[L"fetaLabel"] = labels.at(2).code;
        v[L"point"] = KeypadPoint();
        return v;
    }

    std::string m_folder;
    std::map<std::wstring, Product> m_products;
    SettingValue m_limit{"MaximumTotalInRetail"};
    SettingValue m_sort{"TouchSortName"};
};

// The cashier's run, embedded in the frame and as a modal screen: a category button, a
// typed quantity, a barcode, a weighed and a priced label, a weight from the scale station, a
// percentage discount, park and recall, OK into an issued document.
struct CashierRun {
    const char* name;
    const wchar_t* open;    // how the receipt command opens
    const wchar_t* ending;  // what ends the screen, and how the shell is then
};
void PrintTo(const CashierRun& run, std::ostream* out)
{
    *out << run.name;
}
const CashierRun kCashierRuns[] = {
    {"embedded", L"open P.O.S.\nexpect-guest open\n", L"press {IDCANCEL}\nwait\nexpect-guest none\n"},
    {"modal", L"open P.O.S. modal\nexpect-modal 1\n", L"press {IDCANCEL}\nwait\nexpect-modal 0\n"},
};

const wchar_t kCashierScript[] =
    L"weight 0\n"
    L"{open}"
    L"wait\n"
    L"# room for the whole product grid beside the menu tree and the counter\n"
    L"resize 1270 900\n"
    L"select {IDC_CATEGORY_TREE} Καφέδες\n"
    L"press \"{name101}\"\n"
    L"wait\n"
    L"expect-rows {IDC_LINE_LIST} 1\n"
    L"expect-cell {IDC_LINE_LIST} 1 1 1\n"
    L"expect-cell {IDC_LINE_LIST} 1 2 \"{name101}\"\n"
    L"expect-cell {IDC_LINE_LIST} 1 3 \"{amount101}\"\n"
    L"expect-text {IDC_DISPLAY} \"{total101}\"\n"
    L"expect-text 1010 \"{pole1}\"\n"
    L"expect-text 1011 \"{pole2}\"\n"
    L"# two espressos: the typed quantity\n"
    L"press {IDC_KEY_2}\n"
    L"press \"{name103}\"\n"
    L"wait\n"
    L"expect-cell {IDC_LINE_LIST} 2 1 2\n"
    L"expect-cell {IDC_LINE_LIST} 2 3 \"{amount103}\"\n"
    L"scan {barcode102}\n"
    L"scan {tomatoLabel}\n"
    L"scan {fetaLabel}\n"
    L"wait\n"
    L"expect-cell {IDC_LINE_LIST} 3 2 \"{name102}\"\n"
    L"expect-cell {IDC_LINE_LIST} 4 1 \"{cell=0.75}\"\n"
    L"expect-cell {IDC_LINE_LIST} 4 3 \"{tomatoAmount}\"\n"
    L"expect-cell {IDC_LINE_LIST} 5 3 \"{fetaAmount}\"\n"
    L"weight 1,25\n"
    L"select {IDC_CATEGORY_TREE} Οπωροπωλείο\n"
    L"press \"{name302}\"\n"
    L"wait\n"
    L"expect-cell {IDC_LINE_LIST} 6 1 \"{cell=1.25}\"\n"
    L"expect-cell {IDC_LINE_LIST} 6 3 \"{appleAmount}\"\n"
    L"expect-text {IDC_DISPLAY} \"{gross}\"\n"
    L"screenshot scenario-cashier-{run}-mid-sale.png\n"
    L"# ten per cent off\n"
    L"press {IDC_KEY_1}\n"
    L"press {IDC_KEY_0}\n"
    L"press {IDC_DISCOUNT_PERCENT}\n"
    L"wait\n"
    L"expect-text {IDC_DISCOUNT_PERCENT} 10%\n"
    L"expect-text {IDC_DISPLAY} \"{net}\"\n"
    L"press {IDC_PARK}\n"
    L"wait\n"
    L"expect-rows {IDC_LINE_LIST} 0\n"
    L"expect-text {IDC_PARK} Τελευταία\n"
    L"press {IDC_PARK}\n"
    L"wait\n"
    L"expect-rows {IDC_LINE_LIST} 6\n"
    L"expect-text {IDC_DISCOUNT_PERCENT} 10%\n"
    L"expect-text {IDC_DISPLAY} \"{net}\"\n"
    L"press {IDOK}\n"
    L"wait\n"
    L"show {IDC_LINE_LIST}\n"
    L"show {IDC_DISPLAY}\n"
    L"screenshot scenario-cashier-{run}-closed.png\n"
    L"{ending}"
    L"screenshot scenario-cashier-{run}-end.png\n";

class CashierRunTest : public ReceiptScenarioTest, public ::testing::WithParamInterface<CashierRun> {};

TEST_P(CashierRunTest, ClosesIntoAnIssuedDocumentThatMatchesTheScreen)
{
    const CashierRun& run = GetParam();
    AddStation(L"ScaleMonitor");
    const Product &coffee = P(L"101"), &frappe = P(L"102"), &espresso = P(L"103"), &tomatoes = P(L"301"),
                  &apples = P(L"302"), &feta = P(L"303");
    // A priced label charges its amount, VAT included.
    const double fetaQuantity = 6.37 / (feta.price * (1.0 + feta.vatRate / 100.0));
    const double amounts[] = {coffee.Amount(1), espresso.Amount(2), frappe.Amount(1), tomatoes.Amount(0.75),
                              feta.Amount(fetaQuantity), apples.Amount(1.25)};
    double gross = 0.0;
    for (double a : amounts)
        gross += a;
    gross = Cents(gross);
    const double net = Cents(gross - Cents(gross * 0.10));

    Values v = Common();
    v[L"run"] = LinesFromUtf8(run.name);
    v[L"open"] = run.open;
    v[L"ending"] = run.ending;
    v[L"amount101"] = Cell(amounts[0]);
    v[L"total101"] = Shown(amounts[0]);
    v[L"pole1"] = PoleLine1(1, coffee.name, amounts[0]);
    v[L"pole2"] = PoleLine2(amounts[0]);
    v[L"amount103"] = Cell(amounts[1]);
    v[L"tomatoAmount"] = Cell(amounts[3]);
    v[L"fetaAmount"] = Cell(amounts[4]);
    v[L"appleAmount"] = Cell(amounts[5]);
    v[L"gross"] = Shown(gross);
    v[L"net"] = Shown(net);

    Journal journal;
    const ShellRun shell = RunShell(std::string("cashier-") + run.name, Fill(kCashierScript, v));
    ASSERT_EQ(0u, shell.exitCode);

    // One issued document of the retail kind and type, dated today, with the screen's rows
    // in their order; its total is the one the display showed, the receipt's discount taken.
    const ShopRows shop = ReadShop();
    ASSERT_EQ(1u, shop.issued.size());
    EXPECT_TRUE(shop.unissued.empty());
    const _ISalesDocumentPtr& document = shop.issued[0];
    EXPECT_EQ(1, document->GetKind());
    EXPECT_EQ(L"Απόδειξη Λιανικής Πώλησης", Text(document->GetName()));
    EXPECT_EQ(L"ΑΛΠ", Text(document->GetSeriesText()));
    EXPECT_EQ(1, document->GetNumber());
    SYSTEMTIME today, dated;
    GetLocalTime(&today);
    ASSERT_TRUE(VariantTimeToSystemTime(static_cast<double>(_variant_t(document->GetDate())), &dated));
    EXPECT_EQ(today.wDay, dated.wDay);
    double sum = 0.0;
    const std::vector<StoredLine> stored = LinesOf(document->GetLines(), &sum);
    EXPECT_EQ(AsLines(shell.ShownRows(L"294")), stored);
    ASSERT_EQ(6u, stored.size());
    EXPECT_EQ(espresso.name, stored[1].name);
    EXPECT_EQ(Cell(fetaQuantity), stored[4].quantity);
    EXPECT_NEAR(gross, Cents(sum), 1e-9);
    EXPECT_NEAR(net, document->GetTotal(), 1e-9);
    EXPECT_EQ(Shown(document->GetTotal()), shell.ShownText(L"264"));

    // The issuer printed it once, on the type's device.
    WIN32_FIND_DATAA file;
    int printed = 0;
    HANDLE find = FindFirstFileA((m_folder + "\\Printed\\*.txt").c_str(), &file);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &file))
        ++printed;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    EXPECT_EQ(1, printed);

    // The receipt stays stored with its discount; its total is what the display showed.
    ASSERT_EQ(1u, shop.receipts.size());
    EXPECT_DOUBLE_EQ(10.0, shop.receipts[0]->GetDiscountPercent());
    EXPECT_EQ(Shown(shop.receipts[0]->GetTotal(1) + shop.receipts[0]->GetAdjustment()), shell.ShownText(L"264"));
    EXPECT_EQ(stored, LinesOf(shop.receipts[0]->GetLines()));

    // The document went through its steps in order, then to the issuer once.
    std::vector<std::string> steps;
    for (const std::string& call : journal.Calls())
        if (call == "SalesDocument::Prepare" || call == "SalesDocument::Complete" || call == "SalesDocument::Save" ||
            call == "DocumentIssuer::Issue")
            steps.push_back(call);
    const std::vector<std::string> expected = {"SalesDocument::Save", "SalesDocument::Prepare", "SalesDocument::Complete",
                                               "SalesDocument::Save", "DocumentIssuer::Issue"};
    EXPECT_EQ(expected, steps);
}

INSTANTIATE_TEST_SUITE_P(Shell, CashierRunTest, ::testing::ValuesIn(kCashierRuns),
                         [](const ::testing::TestParamInfo<CashierRun>& info) { return std::string(info.param.name); });

}   // namespace

namespace {

// The scale on the till: a weighed product pressed with the scale showing a weight, with
// nothing on it, with no station of the screen's name, and with Pondera not registered.
struct ScaleCase {
    const char* name;
    const wchar_t* station;  // the station added (none: nullptr)
    bool unregistered;       // Pondera unregistered during the run
    const wchar_t* weight;   // on the scale
    const wchar_t* typed;    // keys pressed before the product
    double quantity;         // of the weighed product's line
};
void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}
const ScaleCase kScaleCases[] = {
    {"weightWinsOverTyped", L"ScaleMonitor", false, L"1,25", L"press {IDC_KEY_3}\n", 1.25},
    {"zeroWeightTyped", L"ScaleMonitor", false, L"0", L"press {IDC_KEY_3}\n", 3.0},
    {"zeroWeight", L"ScaleMonitor", false, L"0", L"", 1.0},
    {"stationNamedInOtherCase", L"scalemonitor", false, L"1,25", L"", 1.0},
    {"noStation", nullptr, false, L"1,25", L"", 1.0},
    {"ponderaNotRegistered", L"ScaleMonitor", true, L"1,25", L"", 1.0},
};

const wchar_t kScaleScript[] =
    L"weight {weight}\n"
    L"open P.O.S.\n"
    L"wait\n"
    L"select {IDC_CATEGORY_TREE} Οπωροπωλείο\n"
    L"{typed}"
    L"press \"{name302}\"\n"
    L"wait\n"
    L"expect-cell {IDC_LINE_LIST} 1 1 \"{quantity}\"\n"
    L"# the rest of the screen works with or without a scale\n"
    L"scan {barcode101}\n"
    L"wait\n"
    L"expect-rows {IDC_LINE_LIST} 2\n"
    L"press {IDOK}\n"
    L"wait\n"
    L"show {IDC_LINE_LIST}\n";

class ScaleTest : public ReceiptScenarioTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, WeighedProductTakesTheWeightOnlyFromTheStationsScale)
{
    const ScaleCase& c = GetParam();
    if (c.station)
        AddStation(c.station);
    Values v = Common();
    v[L"weight"] = c.weight;
    v[L"typed"] = c.typed;
    v[L"quantity"] = Cell(c.quantity);
    const std::wstring script = Fill(kScaleScript, v);
    ShellRun shell{0, L""};
    {
        std::unique_ptr<PonderaUnregistered> absent(c.unregistered ? new PonderaUnregistered : nullptr);
        if (absent) {
            ASSERT_TRUE(absent->Done());
        }
        shell = RunShell(std::string("scale-") + c.name, script);
    }
    ASSERT_EQ(0u, shell.exitCode);
    const ShopRows shop = ReadShop();
    ASSERT_EQ(1u, shop.issued.size());
    const std::vector<StoredLine> stored = LinesOf(shop.issued[0]->GetLines());
    EXPECT_EQ(AsLines(shell.ShownRows(L"294")), stored);
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(Cell(c.quantity), stored[0].quantity);
    EXPECT_EQ(Cell(P(L"302").Amount(c.quantity)), stored[0].amount);
}

INSTANTIATE_TEST_SUITE_P(Shell, ScaleTest, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// The rest of a cashier's day, one scenario a row: what the script does and checks on the
// screen, then what the shop holds afterwards.
struct Scenario {
    const char* name;
    long limit;              // "MaximumTotalInRetail"; -1: absent
    const wchar_t* script;   // run after the screen opened embedded
    size_t issued, unissued, receipts;
    bool matchesShown;       // the last document's lines are the rows the list showed last
    void (*check)(const ShopRows&, const ShellRun&);
    DWORD touchSortName;     // "TouchSortName"; 0: absent
};
void PrintTo(const Scenario& s, std::ostream* out)
{
    *out << s.name;
}

void DiscountAmountStays(const ShopRows& shop, const ShellRun&)
{
    ASSERT_EQ(1u, shop.receipts.size());
    EXPECT_DOUBLE_EQ(0.0, shop.receipts[0]->GetDiscountPercent());
    EXPECT_DOUBLE_EQ(2.5, shop.receipts[0]->GetDiscountAmount());
    EXPECT_DOUBLE_EQ(7.5, shop.receipts[0]->GetTotal(1));
}

void FlushedDocumentIsCompleted(const ShopRows& shop, const ShellRun&)
{
    ASSERT_EQ(1u, shop.unissued.size());
    EXPECT_EQ(2, shop.unissued[0]->GetStatus());
    EXPECT_EQ(0, shop.unissued[0]->GetNumber());
    EXPECT_EQ(1, shop.unissued[0]->GetLines()->GetCount());
}

void MissingLimitWrittenAsZero(const ShopRows&, const ShellRun&)
{
    DWORD value = 99;
    EXPECT_TRUE(SettingValue("MaximumTotalInRetail").Read(&value));
    EXPECT_EQ(0u, value);
}

void TheCommandClosedAfterThePricedLine(const ShopRows& shop, const ShellRun&)
{
    ASSERT_EQ(1u, shop.issued.size());
    const std::vector<StoredLine> lines = LinesOf(shop.issued[0]->GetLines());
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(L"Ελληνικός καφές", lines[0].name);
    EXPECT_EQ(L"Εφημερίδα", lines[1].name);
}

void OneListenerAfterTheSecondOpen(const ShopRows&, const ShellRun& shell)
{
    EXPECT_NE(std::wstring::npos, shell.output.find(L"-> ok, 1 listener(s)"));
    EXPECT_EQ(std::wstring::npos, shell.output.find(L"-> ok, 2 listener(s)"));
}

// The product keys of a category are made in grid order, with ids from 63000.
const wchar_t kProductOrder[] =
    L"select {IDC_CATEGORY_TREE} Καφέδες\n"
    L"expect-text 63000 \"{name101}\"\n"
    L"expect-text 63001 \"{second}\"\n"
    L"expect-text 63002 \"{third}\"\n"
    L"press 63001\nwait\n"
    L"expect-cell {IDC_LINE_LIST} 1 2 \"{second}\"\n"
    L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n";

const Scenario kScenarios[] = {
    {"productsByCode", -1, kProductOrder, 1, 0, 1, true, nullptr, 0},
    {"productsByName", -1, kProductOrder, 1, 0, 1, true, nullptr, 7},
    {"typedDecimalQuantity", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press {IDC_KEY_1}\npress {IDC_KEY_POINT}\npress {IDC_KEY_5}\nwait\n"
     L"expect-text {IDC_DISPLAY} \"1{point}5\"\n"
     L"press \"{name102}\"\nwait\n"
     L"expect-cell {IDC_LINE_LIST} 1 1 \"{cell=1.5}\"\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"unknownQuotedAndBarcodeOnlyCodes", -1,
     L"scan 0000000000000\n"
     L"scan \"12'5' OR '1'='1\"\n"
     L"scan \"12'5\"\"\"\n"
     L"wait\nexpect-rows {IDC_LINE_LIST} 0\n"
     L"scan \"12'5\"\n"
     L"scan {barcode101}\n"
     L"wait\nexpect-rows {IDC_LINE_LIST} 2\n"
     L"expect-cell {IDC_LINE_LIST} 1 2 Ζάχαρη\n"
     L"expect-cell {IDC_LINE_LIST} 2 2 \"{name101}\"\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"quantityUpAndDownToRemoval", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\npress \"{name102}\"\n"
     L"press {IDC_SELECT_NEXT}\npress {IDC_QUANTITY_UP}\nwait\n"
     L"expect-cell {IDC_LINE_LIST} 1 1 2\n"
     L"expect-text {IDC_DISPLAY} \"{=9.5}\"\n"
     L"press {IDC_QUANTITY_DOWN}\npress {IDC_QUANTITY_DOWN}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n"
     L"expect-cell {IDC_LINE_LIST} 1 2 \"{name102}\"\n"
     L"expect-text {IDC_DISPLAY} \"{=3.5}\"\n"
     L"press {IDC_SELECT_NEXT}\npress {IDC_QUANTITY_DOWN}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 0\n"
     L"# OK on a receipt without lines deletes it\n"
     L"press {IDOK}\nwait\n",
     0, 0, 0, false, nullptr},
    {"percentAndAmountDiscountsSwitch", -1,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name402}\"\nwait\n"
     L"expect-text {IDC_DISPLAY} \"{=10}\"\n"
     L"press {IDC_KEY_1}\npress {IDC_KEY_0}\npress {IDC_DISCOUNT_PERCENT}\nwait\n"
     L"expect-text {IDC_DISCOUNT_PERCENT} 10%\nexpect-text {IDC_DISPLAY} \"{=9}\"\n"
     L"press {IDC_KEY_5}\npress {IDC_DISCOUNT_AMOUNT}\nwait\n"
     L"expect-text {IDC_DISCOUNT_PERCENT} %\nexpect-text {IDC_DISCOUNT_AMOUNT} 5€\nexpect-text {IDC_DISPLAY} \"{=5}\"\n"
     L"press {IDC_DISCOUNT_AMOUNT}\nwait\n"
     L"expect-text {IDC_DISCOUNT_AMOUNT} €\nexpect-text {IDC_DISPLAY} \"{=10}\"\n"
     L"press {IDC_KEY_2}\npress {IDC_KEY_POINT}\npress {IDC_KEY_5}\npress {IDC_DISCOUNT_AMOUNT}\nwait\n"
     L"expect-text {IDC_DISCOUNT_AMOUNT} \"2{point}5€\"\nexpect-text {IDC_DISPLAY} \"{=7.5}\"\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, DiscountAmountStays},
    {"changeAfterATenderedAmount", -1,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name402}\"\nwait\n"
     L"press {IDC_KEY_5}\npress {IDC_KEY_0}\npress {IDC_TOTAL}\nwait\n"
     L"expect-text {IDC_DISPLAY} \"{=40}\"\n"
     L"press {IDC_TOTAL}\nwait\n"
     L"expect-text {IDC_DISPLAY} \"{=10}\"\n"
     L"press {IDC_KEY_5}\npress {IDC_TOTAL}\nwait\n"
     L"expect-text {IDC_DISPLAY} \"{=-5}\"\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"parkThenADigit", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\npress {IDC_PARK}\npress {IDC_KEY_1}\nwait\n"
     L"expect-text {IDC_DISPLAY} 1\nexpect-text {IDC_PARK} CL\nexpect-rows {IDC_LINE_LIST} 0\n"
     L"press {IDCANCEL}\nwait\nexpect-guest none\n",
     0, 1, 1, false, FlushedDocumentIsCompleted},
    {"parkThenCancel", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\npress {IDC_PARK}\npress {IDCANCEL}\nwait\n"
     L"expect-guest none\n",
     0, 1, 1, false, FlushedDocumentIsCompleted},
    {"totalAtTheLimit", 10,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name402}\"\npress {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"totalAboveTheLimit", 9,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name402}\"\npress {IDOK}\nwait\n"
     L"expect-text MaximumTotal MaximumTotal\n"
     L"screenshot scenario-total-above-the-limit.png\n"
     L"press {IDOK}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n"
     L"press {IDCANCEL}\nwait\nexpect-rows {IDC_LINE_LIST} 0\n",
     0, 0, 0, false, nullptr},
    {"noLimitWrittenWhenMissing", -1,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name402}\"\npress {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, MissingLimitWrittenAsZero},
    {"noDocumentBox", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\npress {IDC_NO_DOCUMENT}\npress {IDOK}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n",
     0, 0, 1, false, nullptr},
    // The key as last left decides, whatever sold after it: a scan writes the screen's controls.
    {"noDocumentBoxThenAScan", -1,
     L"press {IDC_NO_DOCUMENT}\nscan {barcode101}\nwait\npress {IDOK}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n",
     0, 0, 1, false, nullptr},
    {"noDocumentBoxUntickedBeforeAScan", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press {IDC_NO_DOCUMENT}\npress \"{name101}\"\npress {IDC_NO_DOCUMENT}\n"
     L"scan {barcode101}\nwait\npress {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"commandCodeClosesTheReceipt", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\nwait\n"
     L"scan \" 2594DOJ83876 \"\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"zeroPriceThroughTheKeypadDialog", -1,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name401}\"\n"
     L"screenshot scenario-price-dialog.png\n"
     L"press {IDC_KEY_1}\npress {IDC_KEY_POINT}\npress {IDC_KEY_5}\npress {IDOK}\nwait\n"
     L"expect-cell {IDC_LINE_LIST} 1 3 \"{cell=1.5}\"\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    // The pressed key's grid is made anew under the price dialog; the sale goes on.
    {"categoryChosenDuringAPress", -1,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name401}\"\n"
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press {IDC_KEY_2}\npress {IDOK}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n"
     L"expect-cell {IDC_LINE_LIST} 1 2 \"{name401}\"\n"
     L"expect-text 63000 \"{name101}\"\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"resizedDuringAPress", -1,
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name401}\"\n"
     L"resize 1200 760\n"
     L"press {IDC_KEY_2}\npress {IDOK}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n"
     L"expect-cell {IDC_LINE_LIST} 1 2 \"{name401}\"\n"
     L"expect-text 63001 \"{name402}\"\n"
     L"screenshot scenario-resized-during-a-press.png\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, nullptr},
    {"commandCodeWhileThePriceDialogIsOpen", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\nwait\n"
     L"select {IDC_CATEGORY_TREE} Διάφορα\n"
     L"press \"{name401}\"\n"
     L"scan 2594DOJ83876\n"
     L"press {IDC_KEY_2}\npress {IDOK}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 2\n"
     L"expect-cell {IDC_LINE_LIST} 2 2 \"{name401}\"\n"
     L"expect-cell {IDC_LINE_LIST} 2 3 2\n"
     L"show {IDC_LINE_LIST}\n",
     1, 0, 1, true, TheCommandClosedAfterThePricedLine},
    {"cancelWithAndWithoutAReceipt", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\npress {IDCANCEL}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 0\nexpect-guest open\n"
     L"press {IDCANCEL}\nwait\nexpect-guest none\n",
     0, 0, 0, false, nullptr},
    {"shellEndsWithAnOpenReceipt", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\nwait\nquit\n",
     0, 0, 0, false, nullptr},
    {"shellEndsWithAParkedReceipt", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\npress {IDC_PARK}\nwait\nquit\n",
     0, 1, 1, false, FlushedDocumentIsCompleted},
    {"openedAgainSellsEachScanOnce", -1,
     L"select {IDC_CATEGORY_TREE} Καφέδες\n"
     L"press \"{name101}\"\nwait\n"
     L"open P.O.S.\nwait\n"
     L"scan {barcode102}\nwait\n"
     L"expect-rows {IDC_LINE_LIST} 1\n"
     L"press {IDOK}\nwait\nshow {IDC_LINE_LIST}\n",
     1, 0, 1, true, OneListenerAfterTheSecondOpen},
};

class ScenarioTest : public ReceiptScenarioTest, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override
    {
        ReceiptScenarioTest::SetUp();
        // A product whose code holds a quote, found only by that code.
        _IItemPtr item(CLSID_Item, nullptr, CLSCTX_ALL);
        item->SetCode(L"12'5");
        item->SetPrice(1.0);
        _IPersistentObjectPtr named = _IPersistentObjectPtr::QueryFrom(item.GetInterfacePtr());
        named->SetName(L"Ζάχαρη");
        named->Save();
    }
};

TEST_P(ScenarioTest, ScreenAndStoredRowsAgree)
{
    const Scenario& s = GetParam();
    if (s.limit >= 0)
        m_limit.Set(static_cast<DWORD>(s.limit));
    if (s.touchSortName)
        m_sort.Set(s.touchSortName);
    // By code 101, 102, 103; by name (the code page's order) 101, 103, 102.
    Values v = Common();
    v[L"second"] = P(s.touchSortName ? L"103" : L"102").name;
    v[L"third"] = P(s.touchSortName ? L"102" : L"103").name;
    const ShellRun shell = RunShell(s.name, Fill(std::wstring(L"weight 0\nopen P.O.S.\nwait\n") + s.script, v));
    ASSERT_EQ(0u, shell.exitCode);
    const ShopRows shop = ReadShop();
    EXPECT_EQ(s.issued, shop.issued.size());
    EXPECT_EQ(s.unissued, shop.unissued.size());
    EXPECT_EQ(s.receipts, shop.receipts.size());
    if (s.matchesShown) {
        ASSERT_FALSE(shop.issued.empty());
        EXPECT_EQ(AsLines(shell.ShownRows(L"294")), LinesOf(shop.issued.back()->GetLines()));
    }
    if (s.check)
        s.check(shop, shell);
}

INSTANTIATE_TEST_SUITE_P(Shell, ScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The shell's closing orders under Wine's heap checking, which fills freed blocks and checks
// them, with every exception reported: the telephone refuses the subscription, so that the
// barcode source holds the screen's object last, or, with the scanner off, nothing does when
// the shell lets the object go before it destroys the window. The orders: Cancel twice by the
// shell's close, with the price pad open inside a key's sale (meanwhile the host is told that
// the screen is modal, and a scan waits for the priced line), the screen's own Cancel twice,
// another command over it and the shell's exit over an open screen. The shell ends cleanly,
// its heap is whole, no exception was raised in a window callback (where the system swallows
// it), and a scan afterwards reaches nobody.
struct ClosingCase {
    const char* name;
    long barcodeEnabled;    // the shop's "BarcodeEnabled"
    const wchar_t* priced;  // the rows after the price pad: with the scan it held, or alone
};
void PrintTo(const ClosingCase& c, std::ostream* out)
{
    *out << c.name;
}
const ClosingCase kClosingCases[] = {
    {"scannerOnTelephoneRefusing", 1,
     L"expect-rows {IDC_LINE_LIST} 3\n"
     L"expect-cell {IDC_LINE_LIST} 2 2 \"{name401}\"\n"
     L"expect-cell {IDC_LINE_LIST} 3 2 \"{name102}\"\n"},
    {"scannerOffTelephoneRefusing", 0,
     L"expect-rows {IDC_LINE_LIST} 1\n"
     L"expect-cell {IDC_LINE_LIST} 1 2 \"{name401}\"\n"},
};

const wchar_t kClosingScript[] =
    L"weight 0\n"
    L"open P.O.S.\n"
    L"wait\n"
    L"scan {barcode101}\n"
    L"wait\n"
    L"select {IDC_CATEGORY_TREE} Διάφορα\n"
    L"press \"{name401}\"\n"
    L"wait\n"
    L"expect-modal 1\n"
    L"scan {barcode102}\n"
    L"press {IDC_KEY_6}\n"
    L"press {IDOK}\n"
    L"wait\n"
    L"expect-modal 0\n"
    L"{priced}"
    L"press \"{name401}\"\n"
    L"wait\n"
    L"# Cancel: the receipt goes; Cancel again: the screen ends\n"
    L"close\n"
    L"close\n"
    L"expect-guest none\n"
    L"press {IDC_KEY_6}\n"
    L"press {IDOK}\n"
    L"wait\n"
    L"expect-modal 0\n"
    L"scan {barcode101}\n"
    L"open P.O.S.\n"
    L"wait\n"
    L"scan {barcode101}\n"
    L"press {IDCANCEL}\n"
    L"press {IDCANCEL}\n"
    L"wait\n"
    L"expect-guest none\n"
    L"scan {barcode101}\n"
    L"# a sale open under another command, then under the shell's exit\n"
    L"{sellOne}"
    L"open TellerSales\n"
    L"wait\n"
    L"expect-guest open\n"
    L"{sellOne}";

class ClosingOrderTest : public ReceiptScenarioTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingOrderTest, LeaveTheHeapWholeNoExceptionAndNoScanTaker)
{
    const ClosingCase& c = GetParam();
    testsupport::SwitchValue telephone(L"Software\\ToskelSoftware\\Parvanel\\Callisk", L"AdviseResult",
                                       static_cast<DWORD>(E_FAIL));
    SetBarcodeEnabled(c.barcodeEnabled);
    Values v = Common();
    v[L"priced"] = Fill(c.priced, v);
    v[L"sellOne"] = Fill(L"open P.O.S.\nwait\nselect {IDC_CATEGORY_TREE} Καφέδες\npress \"{name101}\"\nwait\n"
                         L"expect-rows {IDC_LINE_LIST} 1\n",
                         v);
    const ShellRun shell = RunShell(std::string("closing-") + c.name, Fill(kClosingScript, v),
                                    {{L"WINEDEBUG", L"warn+heap,warn+seh"}});
    EXPECT_EQ(0u, shell.exitCode);
    // Wine writes its reports (damaged heap blocks, every exception raised, also one that a
    // window callback let out and the system swallowed) to the error stream it inherited,
    // which is this program's: the test's own check of its output fails on them
    // (CMakeLists.txt). What the shell itself printed carries none.
    EXPECT_EQ(std::wstring::npos, shell.output.find(L":heap:"));
    EXPECT_EQ(std::wstring::npos, shell.output.find(L":err:"));
    const std::wstring lastScan = L": scan \"" + P(L"101").barcode + L"\" -> ok, ";
    const size_t at = shell.output.rfind(lastScan);
    ASSERT_NE(std::wstring::npos, at);
    EXPECT_EQ(0u, shell.output.compare(at + lastScan.size(), 13, L"0 listener(s)"));
    // Every closing deleted the open receipt: the screen's clean-up ran to its end.
    const ShopRows shop = ReadShop();
    EXPECT_TRUE(shop.issued.empty());
    EXPECT_TRUE(shop.receipts.empty());
}

INSTANTIATE_TEST_SUITE_P(Shell, ClosingOrderTest, ::testing::ValuesIn(kClosingCases),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

// Ten coffees at 3,00 on the shelf come to 30,00 on the screen, the pole display, the issued
// document and its printed slip: the line charges the shelf's price times the quantity,
// rounded once.
TEST_F(ReceiptScenarioTest, TenAtTheShelfPriceComeToTenTimesItEverywhere)
{
    const Product& coffee = P(L"101");
    Values v = Common();
    v[L"pole1"] = PoleLine1(10, coffee.name, 30.0);
    v[L"pole2"] = PoleLine2(30.0);
    const ShellRun shell = RunShell("ten-coffees", Fill(L"weight 0\nopen P.O.S.\nwait\n"
                                                        L"select {IDC_CATEGORY_TREE} Καφέδες\n"
                                                        L"press {IDC_KEY_1}\npress {IDC_KEY_0}\n"
                                                        L"press \"{name101}\"\nwait\n"
                                                        L"expect-cell {IDC_LINE_LIST} 1 3 \"{cell=30}\"\n"
                                                        L"expect-text {IDC_DISPLAY} \"{=30}\"\n"
                                                        L"expect-text 1010 \"{pole1}\"\n"
                                                        L"expect-text 1011 \"{pole2}\"\n"
                                                        L"press {IDOK}\nwait\n",
                                                        v));
    ASSERT_EQ(0u, shell.exitCode);
    const ShopRows shop = ReadShop();
    ASSERT_EQ(1u, shop.issued.size());
    EXPECT_DOUBLE_EQ(30.0, shop.issued[0]->GetTotal());
    std::string slip;
    WIN32_FIND_DATAA file;
    HANDLE find = FindFirstFileA((m_folder + "\\Printed\\*.txt").c_str(), &file);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    FindClose(find);
    std::ifstream in((m_folder + "\\Printed\\" + file.cFileName).c_str(), std::ios::binary);
    slip.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, slip.find(" x 3.00 = 30.00\r\n")) << slip;
    EXPECT_NE(std::string::npos, slip.find(Utf8(L"ΣΥΝΟΛΟ 30.00\r\n"))) << slip;
}

// The teller dialogs through the whole shell: the lists by their menu commands, embedded and
// handed to the host (the view manager shows them in the frame), each with a press and a
// picture; the login form by its class, which shows nothing.
struct TellerCase {
    const char* name;
    const wchar_t* script;
};
void PrintTo(const TellerCase& c, std::ostream* out)
{
    *out << c.name;
}
const TellerCase kTellerCases[] = {
    {"tellersListEmbedded",
     L"open Tellers\nwait\nexpect-guest open\n{tellers}"
     L"press Εκτύπωση\nwait\nscreenshot scenario-tellers-list-embedded.png\n"
     L"close\nexpect-guest none\n"},
    {"tellersListThroughTheHost",
     L"open Tellers modal\nwait\nexpect-guest open\nexpect-modal 0\n{tellers}"
     L"press Εκτύπωση\nwait\nscreenshot scenario-tellers-list-host.png\n"
     L"close\nexpect-guest none\n"},
    {"tellerOrdersEmbedded",
     L"open TellerSales\nwait\nexpect-guest open\n{orders}"
     L"press Εύρεση\nwait\nscreenshot scenario-teller-orders-embedded.png\n"
     L"close\nexpect-guest none\n"},
    {"tellerOrdersThroughTheHost",
     L"open TellerSales modal\nwait\nexpect-guest open\n{orders}"
     L"press Εύρεση\nwait\nscreenshot scenario-teller-orders-host.png\n"
     L"close\nexpect-guest none\n"},
    {"tellerLoginShowsNothing",
     L"open {teller}\nwait\nexpect-guest none\n"
     L"open {teller} modal\nwait\nexpect-guest none\nexpect-modal 0\n"
     L"screenshot scenario-teller-login.png\n"},
};

class TellerTest : public ReceiptScenarioTest, public ::testing::WithParamInterface<TellerCase> {};

TEST_P(TellerTest, OpensThroughItsCommandAndCloses)
{
    CLSID teller;
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"Tillora.TellerDlg", &teller));
    wchar_t braced[40];
    StringFromGUID2(teller, braced, 40);
    Values v;
    v[L"teller"] = braced;
    // The demo shop's tellers and their sales, as the lists' stored definitions name them.
    v[L"tellers"] = L"expect-rows {IDC_TELLERS_LIST} 3\nexpect-cell {IDC_TELLERS_LIST} 1 1 01\n"
                    L"expect-cell {IDC_TELLERS_LIST} 3 2 \"Ελένη Δημητρίου\"\n";
    v[L"orders"] = L"expect-rows {IDC_ORDERS_LIST} 3\nexpect-cell {IDC_ORDERS_LIST} 2 1 \"Γιώργος Νικολάου\"\n"
                   L"expect-cell {IDC_ORDERS_LIST} 2 2 35\nexpect-cell {IDC_ORDERS_LIST} 2 3 \"" + Cell(271.15) + L"\"\n";
    const ShellRun shell = RunShell(GetParam().name, Fill(GetParam().script, v));
    EXPECT_EQ(0u, shell.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Shell, TellerTest, ::testing::ValuesIn(kTellerCases),
                         [](const ::testing::TestParamInfo<TellerCase>& info) { return std::string(info.param.name); });

}   // namespace
