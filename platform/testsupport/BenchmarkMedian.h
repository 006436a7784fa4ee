// The benchmarks' middle figure of several rounds: one slow round (a pause of the machine)
// moves it no more than one fast one.
#pragma once
#include <algorithm>
#include <vector>

namespace testsupport {

// The upper middle value for an even count; 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace testsupport
