// Amounts of the shop: every amount a receipt, line or document gives is rounded to the cent,
// half away from zero, the way a till rounds (2.345 -> 2.35, -2.345 -> -2.35). Binary doubles
// of such halves lie just below or above them (1.005 is 1.00499999...), so the product is
// first brought back to the nearest millionth of a cent.
#pragma once

namespace shop {

double RoundCents(double amount);

} // namespace shop
