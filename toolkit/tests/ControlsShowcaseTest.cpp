// The controls together as a screen uses them: a grid of object buttons, flat keys with
// icons and tooltips, a colour label and a styled label with its tip, and the host's object
// list filled through the wrapper. Written as a screenshot for people to look at.
#include "ControlsTestSupport.h"
#include "WindowPng.h"

#include <ButtonArea.h>
#include <ObjectButton.h>
#include <CObjectListCtrl.h>
#include <CRoundFlatButton.h>
#include <ColorLabel.h>
#include <StyledLabel.h>
#include <afxdisp.h>

#include <vector>

namespace {

// Builds one dialog with a button grid, three flat keys, three labels and an object list, lets
// them paint, and writes the window to a picture. The checks are few: the controls are created,
// the grid and the list hold the expected numbers, and the picture is written. ShowcaseList
// supplies the rows through FillRow, which the test calls itself once for each of the first five
// products.
class ShowcaseList : public CObjectListCtrl {
public:
    long FillRow(_IPersistentObjectPtr object, HideEventRow* row) override
    {
        _IObjectListCtrlPtr& list = *this;
        // The columns are added once per list, on the first call, even if that call brings no
        // object.
        if (!m_columnsDefined) {
            list->AddColumn("Ποσ.", "Quantity", 50, VT_R8, DT_RIGHT, 1, -1);
            list->AddColumn("Είδος", "Name", 150, VT_BSTR, DT_LEFT, 1, -1);
            m_columnsDefined = 1;
        }
        // A row is added only for a real object and an empty row pointer; a row passed in is left
        // as it is. The quantity comes with AddRow, while the name goes into cell 1, the second
        // column.
        if (object && !*row) {
            *row = HideEventRow::QueryFrom(list->AddRow(_variant_t(1.0), -1, -1).GetInterfacePtr());
            (*row)->SetObject(HideEventObject(object.GetUnknown(), true));
            (*row)->GetCell(1)->SetValue(object->GetName());
        }
        return 0;
    }
};

TEST(ControlsShowcase, AScreenOfEveryControlIsWritten)
{
    // MFC needs this before a window can host an ActiveX control, so it comes ahead of the dialog.
    AfxEnableControlContainer();
    EmptyDialog dialog;
    ASSERT_TRUE(dialog.Make(700, 560));

    ButtonArea grid(&dialog);
    grid.AvailableArea = CRect(10, 10, 460, 250);
    std::vector<_IPersistentObjectPtr> products;
    ButtonAreaObjects list;
    const char* names[] = { "Καφές", "Τσάι", "Χυμός πορτοκάλι", "Νερό", "Τυρόπιτα", "Κουλούρι", "Σοκολάτα",
                            "Γάλα", "Ψωμί", "Μπισκότα", "Φρυγανιές", "Μέλι" };
    for (const char* n : names) {
        products.push_back(TestObject::Make(n));
        list.push_back(ButtonAreaObject(products.back().GetInterfacePtr(), true));
    }
    grid.SetObjects(list);
    // Must follow SetObjects, because the colours are set on the buttons it has put into the map.
    for (auto& b : grid.m_buttons) {
        b.second->SetStateColor(CFlatButton::BTN_BK_NORMAL, RGB(250, 236, 200), FALSE);
        b.second->SetStateColor(CFlatButton::BTN_BK_HOT, RGB(255, 200, 120), FALSE);
    }

    CRoundFlatButton keys[3];
    const char* captions[] = { "Πληρωμή", "Ακύρωση", "" };
    // The keys are 50 high with a gap of 10: the third, i = 2, spans 130 to 180 and gets the id
    // 502. Its caption is empty, so it shows its icon alone.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(keys[i].Create(captions[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                   CRect(480, 10 + i * 60, 680, 60 + i * 60), &dialog, 500 + i));
        keys[i].SetToolTip(i == 0 ? "Κλείνει την απόδειξη" : "Ακυρώνει");
    }
    keys[0].LoadIcons(1, 2);
    keys[1].LoadIcons(2, CFlatButton::IMAGE_DERIVE_GREY);
    keys[2].LoadIcons(1, CFlatButton::IMAGE_DERIVE_DARK);
    keys[0].SetStateColor(CFlatButton::BTN_BK_NORMAL, RGB(200, 240, 200), FALSE);

    ColorLabel amount;
    ASSERT_TRUE(amount.Create("12,50", WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(480, 200, 680, 250), &dialog, 264));
    // The setters return the label, so they can be chained.
    amount.SetCharHeight(28).SetFaceName("Verdana").SetBackgroundColor(RGB(0, 0, 0)).ShowStaticEdge(TRUE);
    amount.SetForegroundColor(RGB(0, 255, 0));

    StyledLabel styled;
    ASSERT_TRUE(styled.Create("Σύνολο", WS_CHILD | WS_VISIBLE, CRect(480, 260, 680, 300), &dialog, 265));
    styled.SetBackgroundColour(RGB(40, 60, 120)).SetTextColour(RGB(255, 255, 255)).SetFontHeight(-20).SetBold(TRUE);
    styled.SetAlignment(StyledLabel::ALIGN_CENTRE | StyledLabel::ALIGN_MIDDLE).SetEtchedLines(FALSE);
    styled.SetTipText("Το ποσό της απόδειξης").EnableTip(TRUE);

    StyledLabel rotated;
    // The box is 40 wide and 230 high, to suit text turned by 90 degrees.
    ASSERT_TRUE(rotated.Create("Κατηγορίες", WS_CHILD | WS_VISIBLE, CRect(650, 310, 690, 540), &dialog, 266));
    rotated.SetRotation(90).SetAlignment(StyledLabel::ALIGN_CENTRE | StyledLabel::ALIGN_MIDDLE).SetEtchedLines(TRUE);

    ShowcaseList lines;
    ASSERT_TRUE(lines.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 310, 630, 540), &dialog, 294));
    // A null collection brings no products, so the list starts without rows of its own.
    lines.FillFromCollection(_IObjectCollectionPtr(), TRUE);
    for (size_t i = 0; i < 5; ++i) {
        // Declared inside the loop so that it is null each time; a pointer kept from the last
        // round would make FillRow add nothing.
        HideEventRow row;
        lines.FillRow(products[i], &row);
    }
    static_cast<_IObjectListCtrlPtr&>(lines)->Refresh();

    dialog.UpdateWindow();
    // Paint messages still waiting are handled before the picture is taken.
    PumpMessages();
    // One button for each of the twelve names, whether or not all of them fit into the area.
    EXPECT_EQ(12u, grid.GetButtonCount());
    EXPECT_EQ(5, static_cast<_IObjectListCtrlPtr&>(lines)->GetRowCount());
    EXPECT_TRUE(WriteWindowPng(TestTopWindow(), "toolkit-controls.png")) << "the showcase picture was not written";
}

} // namespace
