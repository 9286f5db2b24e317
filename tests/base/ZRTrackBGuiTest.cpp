// The track bar with an end-of-scroll event: the scroll codes by themselves, then what the user
// does to a real slider with the mouse, the keys and the wheel.
#include "base/ZRTrackB.h"

#include "tests/support/SliderParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs codes one after the other and records OnEndScroll.
class CodeRecorder {
public:
    CodeRecorder() {
        // Checks that the bar passes itself as the sender, and counts each firing.
        bar.OnEndScroll = [this](QObject* sender) {
            EXPECT_EQ(sender, &bar);
            ++fired;
        };
    }
    TZRTrackBar bar;
    int fired = 0;
};

// One code sequence, the number of OnEndScroll calls it must cause, and whether the bar must still
// be dragging afterwards.
struct CodeCase {
    const char* name;
    std::vector<int> codes;
    int fired;
    bool dragging;
};

TEST(ZRTrackBarCodes, EachSequenceFiresAsTheStateMachineSays) {
    using T = TZRTrackBar;
    // Reading the table: a fresh bar fires on its first TB_ENDTRACK, and after that an end of
    // track fires only to close a drag begun with TB_THUMBTRACK. Each page step fires by itself,
    // even with no end after it, and it also stops a drag. Line steps fire nothing, and so do
    // TB_TOP, TB_BOTTOM, TB_THUMBPOSITION and unknown codes.
    const CodeCase cases[] = {
        {"the first end of track in the bar's life", {T::TB_ENDTRACK}, 1, false},
        {"an end of track with nothing armed", {T::TB_ENDTRACK, T::TB_ENDTRACK}, 1, false},
        {"the very first page step fires twice", {T::TB_PAGEUP, T::TB_ENDTRACK}, 2, false},
        {"every page step fires",
         {T::TB_ENDTRACK, T::TB_PAGEDOWN, T::TB_ENDTRACK, T::TB_PAGEUP, T::TB_ENDTRACK},
         3,
         false},
        {"line steps after the first end",
         {T::TB_ENDTRACK, T::TB_LINEUP, T::TB_ENDTRACK, T::TB_LINEDOWN, T::TB_ENDTRACK},
         1,
         false},
        {"a drag that has not ended",
         {T::TB_ENDTRACK, T::TB_THUMBTRACK, T::TB_THUMBTRACK},
         1,
         true},
        {"a drag fires once when it ends",
         {T::TB_ENDTRACK, T::TB_THUMBTRACK, T::TB_THUMBTRACK, T::TB_THUMBPOSITION, T::TB_ENDTRACK},
         2,
         false},
        {"two drags",
         {T::TB_THUMBTRACK, T::TB_ENDTRACK, T::TB_THUMBTRACK, T::TB_ENDTRACK},
         2,
         false},
        {"a page step in a drag ends the dragging",
         {T::TB_ENDTRACK, T::TB_THUMBTRACK, T::TB_PAGEUP},
         2,
         false},
        {"top, bottom and the thumb position change nothing",
         {T::TB_TOP, T::TB_BOTTOM, T::TB_THUMBPOSITION},
         0,
         false},
        {"an unknown code changes nothing", {99, -1}, 0, false},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each sequence gets a new recorder and bar, so the state that lets the first end of track
        // fire starts over for every row.
        CodeRecorder recorder;
        for (int code : c.codes)
            recorder.bar.CNHScroll(code);
        EXPECT_EQ(recorder.fired, c.fired);
        EXPECT_EQ(recorder.bar.Dragging(), c.dragging);
    }
}

// A real slider on screen, 0..100 with page steps of 10, that records every change and every
// end of scroll in order with the value at that moment.
class TrackBarOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        bar = std::make_unique<TZRTrackBar>();
        bar->setRange(0, 100);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setValue(50);
        bar->resize(240, 30);
        // Changes and ends go into one list in the order they happen, so a case can check that the
        // last change came before the end.
        QObject::connect(bar.get(), &QSlider::valueChanged, [this](int value) {
            events.push_back("change " + std::to_string(value));
        });
        bar->OnEndScroll = [this](QObject* sender) {
            EXPECT_EQ(sender, bar.get());
            // The end records the bar's value at the moment it fires.
            events.push_back("end " + std::to_string(bar->value()));
            ++ends;
        };
        bar->show();
        bar->activateWindow();
        // The case stops here if the window never becomes active, since the key cases need the bar
        // focused in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
        bar->setFocus();
    }

    // The handle's rectangle comes from the style, so presses and drags hit the thumb wherever the
    // style draws it.
    QRect HandleRect() const { return tavtest::SliderPart(*bar, QStyle::SC_SliderHandle); }
    // A point on the groove well to the right of the thumb.
    QPoint RightOfHandle() const { return QPoint(bar->width() - 4, HandleRect().center().y()); }

    // Moves in four equal parts of dx, checking after each move that a drag is in progress, then
    // releases at start plus dx.
    void Drag(int dx) {
        const QPoint start = HandleRect().center();
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(bar.get(), start + QPoint(dx * step / 4, 0));
            EXPECT_TRUE(bar->Dragging());
        }
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    std::unique_ptr<TZRTrackBar> bar;
    std::vector<std::string> events;
    int ends = 0;
};

TEST_F(TrackBarOnScreen, DraggingTheThumbFiresOnceWhenReleasedWithTheValueReached) {
    // Sixty pixels to the left from 50 lowers the value; the exact value depends on the style, so
    // only the direction is checked.
    Drag(-60);
    EXPECT_FALSE(bar->Dragging());
    ASSERT_EQ(ends, 1);
    EXPECT_LT(bar->value(), 50);
    // Every change of the drag came before the one end, which saw the final value.
    EXPECT_EQ(events.back(), "end " + std::to_string(bar->value()));
    EXPECT_EQ(events[events.size() - 2], "change " + std::to_string(bar->value()));
}

TEST_F(TrackBarOnScreen, TheFirstPageClickOfAllFiresTwiceLaterOnesOnce) {
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, RightOfHandle());
    // A click on the groove right of the thumb is a page step: 50 plus a page of 10 gives 60, and
    // the first page step of the bar's life fires twice.
    EXPECT_EQ(events, (std::vector<std::string>{"change 60", "end 60", "end 60"}));
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, RightOfHandle());
    // The second click fires once more, 3 in all, and the value goes from 60 to 70.
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(bar->value(), 70);
}

TEST_F(TrackBarOnScreen, TwoPageClicksAfterADragFireOnceEach) {
    Drag(-40);
    ASSERT_EQ(ends, 1);
    const int afterDrag = bar->value();
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, RightOfHandle());
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, RightOfHandle());
    EXPECT_EQ(ends, 3);
    // Once the drag has used the first end, each page click adds 10 and exactly one end.
    EXPECT_EQ(bar->value(), afterDrag + 20);
    EXPECT_EQ(events.back(), "end " + std::to_string(afterDrag + 20));
}

TEST_F(TrackBarOnScreen, ArrowKeysAfterADragMoveTheThumbWithoutEndingTheScroll) {
    Drag(40);
    ASSERT_EQ(ends, 1);
    const int afterDrag = bar->value();
    events.clear();
    // Arrow keys are line steps, which fire nothing after the first end: +1, +1, −1 leaves
    // afterDrag + 1 and three changes.
    QTest::keyClick(bar.get(), Qt::Key_Right);
    QTest::keyClick(bar.get(), Qt::Key_Right);
    QTest::keyClick(bar.get(), Qt::Key_Left);
    EXPECT_EQ(bar->value(), afterDrag + 1);
    EXPECT_EQ(events.size(), 3u) << "three changes, no end";
    EXPECT_EQ(ends, 1);
}

TEST_F(TrackBarOnScreen, OnlyTheFirstKeyStepOfAllFiresAndOnlyWhenTheKeyIsReleased) {
    // The first key step of all moves 50 to 51 on the press, but it fires only on the release.
    QTest::keyPress(bar.get(), Qt::Key_Right);
    EXPECT_EQ(bar->value(), 51);
    EXPECT_EQ(ends, 0);
    QTest::keyRelease(bar.get(), Qt::Key_Right);
    EXPECT_EQ(ends, 1);
    // End and Home jump to 100 and 0 without firing.
    QTest::keyClick(bar.get(), Qt::Key_End);
    QTest::keyClick(bar.get(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(ends, 1);
    // Page keys are page steps: each fires on its press.
    QTest::keyClick(bar.get(), Qt::Key_PageUp);
    QTest::keyClick(bar.get(), Qt::Key_PageUp);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(events.back(), "end " + std::to_string(bar->value()));
}

TEST_F(TrackBarOnScreen, AHeldKeyEndsTheTrackOnlyWhenLetGo) {
    // A held key repeats its press, and X11 sends a release marked as a repeat before each.
    const auto send = [this](QEvent::Type type, bool autoRepeat) {
        // The events are built by hand so that each one carries its own autoRepeat flag.
        QKeyEvent key(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(bar.get(), &key);
    };
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    // Two presses move 50 to 52; the release marked as a repeat between them fires nothing.
    EXPECT_EQ(bar->value(), 52);
    EXPECT_EQ(ends, 0);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(ends, 1);
}

TEST_F(TrackBarOnScreen, AWheelStepMovesTheThumbAndFiresOnlyAsTheFirstStepOfAll) {
    const QPoint at = HandleRect().center();
    // One wheel notch of 120 upwards. The step it moves is left to the style and platform, so only
    // a change is checked.
    QWheelEvent up(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar.get(), &up);
    EXPECT_NE(bar->value(), 50);
    // The first wheel step fires as the first end of all; the second moves the thumb but fires
    // nothing.
    EXPECT_EQ(ends, 1);
    const int afterFirst = bar->value();
    QApplication::sendEvent(bar.get(), &up);
    EXPECT_NE(bar->value(), afterFirst);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(bar->Dragging());
}

TEST_F(TrackBarOnScreen, PressingTheThumbWithoutMovingItEndsNothingAfterAnEarlierEnd) {
    Drag(30);
    ASSERT_EQ(ends, 1);
    // A click on the thumb without movement after the drag fires nothing and leaves no drag open.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, HandleRect().center());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(bar->Dragging());
}

TEST_F(TrackBarOnScreen, AClickThatSetsTheValueDirectlyIsADragThatEndsAtTheRelease) {
    // The style says which buttons set the value at the clicked point. Middle is tried before
    // left, and the case stops if neither does.
    const auto buttons = bar->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons);
    const Qt::MouseButton button = (buttons & Qt::MiddleButton) ? Qt::MiddleButton
                                   : (buttons & Qt::LeftButton) ? Qt::LeftButton
                                                                : Qt::NoButton;
    ASSERT_NE(button, Qt::NoButton) << "the style sets no value directly";
    Drag(10);
    ASSERT_EQ(ends, 1);
    // Pressing at x = 6, near the left end, jumps the value below 20 and starts a drag, which only
    // the release ends, for the second end.
    QTest::mousePress(bar.get(), button, {}, QPoint(6, HandleRect().center().y()));
    EXPECT_TRUE(bar->Dragging());
    EXPECT_LT(bar->value(), 20);
    QTest::mouseRelease(bar.get(), button, {}, QPoint(6, HandleRect().center().y()));
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(bar->Dragging());
}

} // namespace
