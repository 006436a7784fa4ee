// Rounding to the cent, with the product first brought to the nearest millionth of a cent.
#include "Money.h"
#include <cmath>

namespace shop {

double RoundCents(double amount)
{
    double cents = std::round(amount * 100.0 * 1e6) / 1e6;
    return std::round(cents) / 100.0;  // std::round rounds halves away from zero
}

} // namespace shop
