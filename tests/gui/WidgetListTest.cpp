// The z-ordered widget list: insertion on top, moving the cursor's node to the front, and removing
// nodes in the middle of a walk.
#include "GuiEvents.h"

#include "../renderer/RecordingRenderer.h"
#include "gui/WidgetList.h"

#include <gtest/gtest.h>

namespace {

class WidgetListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count of live probes is static and carries over from test to test, so it starts
        // again at zero before the list is filled.
        Probe::alive = 0;
        // An insertion goes on top, so adding D first and A last leaves A, B, C, D from the front.
        for (char name : {'D', 'C', 'B', 'A'}) list.addFirst(new Probe(name, log));
    }

    // The walk runs on the list's own cursor, so it loses the place that goTo had set.
    std::string forwards() {
        std::string names;
        for (WidgetNode *node = list.goToFirst(); node; node = list.goToNext()) names += nameOf(node);
        return names;
    }
    std::string backwards() {
        std::string names;
        for (WidgetNode *node = list.goToLast(); node; node = list.goToPrev()) names += nameOf(node);
        return names;
    }
    static char nameOf(WidgetNode *node) { return static_cast<Probe *>(node->widget)->name; }
    // Puts the cursor on the named widget.
    Probe *goTo(char name) {
        // The name must be in the list, because the node found is dereferenced.
        WidgetNode *node = list.goToFirst();
        while (node && nameOf(node) != name) node = list.goToNext();
        return static_cast<Probe *>(node->widget);
    }

    // Declared ahead of the list so that it is destroyed after it: the widgets log into this
    // string.
    std::string log;
    WidgetList list;
};

TEST_F(WidgetListTest, NewWidgetsGoOnTop) {
    EXPECT_EQ(forwards(), "ABCD");
    EXPECT_EQ(backwards(), "DCBA");
    EXPECT_EQ(list.getCount(), 4u);
    EXPECT_EQ(static_cast<Probe *>(list.getFirstWidget())->name, 'A');
}

TEST_F(WidgetListTest, MovingTheCursorToTheFrontKeepsTheOthersInOrder) {
    // From ABCD the order becomes CABD, then DCAB, DCAB again as D is already in front, and last
    // ADCB.
    for (char name : {'C', 'D', 'D', 'A'}) {
        goTo(name);
        list.moveCursorToFront();
    }
    EXPECT_EQ(forwards(), "ADCB");
    EXPECT_EQ(backwards(), "BCDA");
    EXPECT_EQ(list.getCount(), 4u);
}

TEST_F(WidgetListTest, RemovingDuringAWalkGoesOnFromTheRemovedNode) {
    // Forwards and backwards, from the middle and both ends, and two in a row.
    struct Case {
        bool forwards;
        const char *remove;
        const char *visited, *left;
    } cases[] = {
        {true, "B", "ABCD", "ACD"},     {true, "BC", "ABCD", "AD"},   {true, "A", "ABCD", "BCD"},
        {true, "D", "ABCD", "ABC"},     {false, "C", "DCBA", "ABD"},  {false, "DA", "DCBA", "BC"},
        {false, "ABCD", "DCBA", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove);
        WidgetList walked;
        for (char name : {'D', 'C', 'B', 'A'}) walked.addFirst(new Probe(name, log));
        std::string visited;
        for (WidgetNode *node = c.forwards ? walked.goToFirst() : walked.goToLast(); node;
             node = c.forwards ? walked.goToNext() : walked.goToPrev()) {
            visited += nameOf(node);
            if (std::string(c.remove).find(nameOf(node)) != std::string::npos) {
                // After the removal the walk must still go on to the removed node's neighbour, and
                // the two calls that follow must change nothing.
                walked.removeCursor();
                walked.removeCursor();  // the unlinked node is no longer in the list
                walked.moveCursorToFront();
            }
        }
        EXPECT_EQ(visited, c.visited);
        std::string left;
        for (WidgetNode *node = walked.goToFirst(); node; node = walked.goToNext()) left += nameOf(node);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(walked.getCount(), std::string(c.left).size());
        // The four widgets of the fixture's list count too: with B and C removed, two are left
        // here and six are alive.
        EXPECT_EQ(Probe::alive, int(4 + std::string(c.left).size()));
    }
    EXPECT_EQ(Probe::alive, 4);
}

TEST_F(WidgetListTest, DrawingDeletesDeadWidgetsAndDrawsTheVisibleOnesBottomFirst) {
    goTo('A')->dead = true;
    // C is only hidden, so it stays in the list undrawn, while the dead A and D are deleted.
    goTo('C')->visible = false;
    goTo('D')->dead = true;
    RecordingRenderer renderer;
    list.draw(&renderer, -1, -1, -1, -1);
    EXPECT_EQ(log, "B:draw");
    EXPECT_EQ(forwards(), "BC");
    EXPECT_EQ(Probe::alive, 2);
}

TEST(WidgetListOwnership, TheListDeletesItsWidgets) {
    Probe::alive = 0;
    std::string log;
    {
        WidgetList list;
        for (char name : {'A', 'B', 'C'}) list.addFirst(new Probe(name, log));
        list.goToFirst();
        // Removing a node deletes its widget at once, taking the count from 3 to 2; the other two
        // go with the list at the end of the block.
        list.removeCursor();
        EXPECT_EQ(Probe::alive, 2);
    }
    EXPECT_EQ(Probe::alive, 0);
}

}  // namespace
