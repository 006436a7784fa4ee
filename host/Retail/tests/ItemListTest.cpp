// The object list of _IItemCollection at its 16-bit limit, made in this process: a longer list
// counts 32767 and hands out its first 32767 objects, never a count wrapped to a negative one.
#include "ItemList.h"
#include <ComDouble.h>
#include <gtest/gtest.h>

CComModule _Module;

namespace {

class Marker : public testsupport::CountedDouble<IUnknown> {};

CComPtr<IUnknown> NewMarker()
{
    CComPtr<IUnknown> marker;
    marker.Attach(new Marker);
    return marker;
}

CComPtr<IUnknown> ItemAt(_IItemCollection* list, short index)
{
    CComPtr<IUnknown> item;
    EXPECT_EQ(S_OK, list->Item(index, &item)) << index;
    return item;
}

TEST(ItemList, ALongListCountsAndHandsOutItsFirst32767)
{
    const struct {
        size_t size;
        short count;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 32766, 32766 }, { 32767, 32767 }, { 32768, 32767 }, { 40000, 32767 } };
    const CComPtr<IUnknown> filler = NewMarker();
    for (const auto& c : cases) {
        // A marker of its own at each place the limit turns on: the last one counted and the
        // first one past it.
        std::vector<CComPtr<IUnknown>> objects(c.size, filler);
        for (size_t place : { size_t(32767), size_t(32768), c.size })
            if (place >= 1 && place <= c.size)
                objects[place - 1] = NewMarker();
        CComPtr<_IItemCollection> list = ItemList::Make(objects);
        short count = -1;
        ASSERT_EQ(S_OK, list->GetCount(&count));
        EXPECT_EQ(c.count, count) << c.size << " objects";
        if (count > 0) {
            EXPECT_EQ(objects[static_cast<size_t>(count) - 1], ItemAt(list, count)) << c.size << ": the last counted";
        }
        if (count < 32767) {
            EXPECT_TRUE(ItemAt(list, static_cast<short>(count + 1)) == nullptr) << c.size << ": past the end";
        }
        // A place past 32767 wraps to a negative index: no object, no error.
        EXPECT_TRUE(ItemAt(list, -1) == nullptr) << c.size;
        EXPECT_TRUE(ItemAt(list, SHRT_MIN) == nullptr) << c.size;
        EXPECT_TRUE(ItemAt(list, 0) == nullptr) << c.size;
    }
}

} // namespace
