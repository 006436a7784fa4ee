// Whether a shop's stored sales hold together, read straight from its main database after
// tills sold into it (together, or one of them killed mid-sale): every stored document is
// whole and carries its lines, issued numbers are unique and without gaps per series, every
// object id is unique across the tables and was drawn from UsedIDs, no line is left without
// its receipt or document, no receipt has a second document, and the slips the shop's
// printer printed carry numbers of their own, as many as its counter says. Failures are
// reported to the running test; the figures are returned for printing.
#pragma once
#include <map>
#include <ostream>
#include <string>

namespace shop_check {

struct Expected {
    long issued = -1;           // issued documents; -1: any number
    long linesPerSale = 0;      // lines of every receipt and document; 0: any number
    bool everySaleClosed = false;  // each receipt has its issued document, none is left without
    std::string printedIn;      // the folder the shop prints its slips into; empty: not checked
};

struct Figures {
    long issued = 0, unissued = 0, receipts = 0, lines = 0, objects = 0, usedIds = 0, slips = 0;
    std::map<std::wstring, long> highestNumber;  // per series text
};
std::ostream& operator<<(std::ostream& out, const Figures& f);

Figures CheckShop(const Expected& expected);

} // namespace shop_check
