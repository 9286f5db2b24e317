// The custom filter dialog and the table of predefined filters it shares with the "Files of Type"
// actions: the table, the entry that opens selected, choosing, the link, OK and Cancel, a list
// that goes while the dialog shows, and the dialog as the menus open it.
#include "shell/dialogs/FilterDialog.h"

#include "base/LnkLabel.h"
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "shell/dialogs/FilterPatterns.h"
#include "tests/support/LinkClicks.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

// The predefined filters in menu order: the name, the menu caption with its "&" key, and the
// pattern, in which every extension ends with ";".
TEST(FilterPatterns, TwelveFiltersEachEndedBySemicolons) {
    const QString music = QStringLiteral(
        "*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.rm;*.ram;*.asf;*.asx;*.wm;"
        "*.wma;*.wax;*.wmv;*.wvx;*.mp1;*.mp2;*.mp3;");
    const struct {
        const char* name;
        const char* caption;
        QString pattern;
    } table[] = {
        {"All Media Items", "&All Media Items",
         "*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.mpg;*.mpeg;*.mpe;*.m1v;*.mp2v;"
         "*.mpv2;*.mpa;*.dat;*.mp1;*.mp2;*.mp3;*.avi;*.ivf;*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;"
         "*.wvx;*.mov;*.qt;*.rm;*.ram;*.tav;*.m3u;"},
        {"All Items", "All &Items", "*.*;"},
        {"Only Music Items", "Only &Music Items", music},
        {"Only Video Items", "Only &Video Items",
         "*.avi;*.ivf;*.mov;*.qt;*.rm;*.ram;*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;*.mpg;*.mpeg;"
         "*.mpe;*.m1v;*.mp2v;*.mpv2;*.mpa;*.dat;"},
        {"Only MIDI Files", "Only MI&DI Files", "*.mid;*.midi;*.rmi;"},
        {"Only Wave Files", "Only &Wave Files", "*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;"},
        {"Only MPEG Files", "Only M&PEG Files",
         "*.mpg;*.mpeg;*.mpe;*.m1v;*.mp2v;*.mpv2;*.mpa;*.dat;*.mp1;*.mp2;*.mp3;"},
        {"Only AVI Files", "Only AVI &Files", "*.avi;*.ivf;"},
        {"Only WMA Files", "Only WMA Fi&les", "*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;"},
        {"Only QuickTime Files", "Only &QuickTime Files", "*.mov;*.qt;"},
        {"Only RealMedia Files", "Only &RealMedia Files", "*.rm;*.ram;"},
        {"Only Play List Files", "Only P&lay List Files", "*.tav;*.m3u;"},
    };
    // The table must have as many rows as kFilterPresetCount; otherwise the loop would read past
    // the end of the table.
    ASSERT_EQ(std::size(table), size_t(kFilterPresetCount));
    for (int i = 0; i < kFilterPresetCount; ++i) {
        const FilterPreset& preset = FilterPresetAt(i);
        EXPECT_EQ(preset.Name, QString::fromUtf8(table[i].name));
        EXPECT_EQ(preset.MenuCaption, QString::fromUtf8(table[i].caption));
        // Each name is its caption with the "&" removed, so the two must change together.
        EXPECT_EQ(StripAmpersands(preset.MenuCaption), preset.Name);
        EXPECT_EQ(preset.Pattern, table[i].pattern) << i;
        // GetFilterPattern and FilterPresetIndexOf each agree with the table, in both directions.
        EXPECT_EQ(TfrmFilter::GetFilterPattern(i), table[i].pattern) << i;
        EXPECT_EQ(FilterPresetIndexOf(table[i].pattern), i);
    }
    // The media list holds 35 patterns, the play lists last.
    EXPECT_EQ(FilterPattern(0).count(u';'), 35);
    // An index out of range gives an empty pattern from GetFilterPattern, while FilterPresetAt
    // throws ETAVError for the same index.
    for (int index : {-1, 12, 13})
        EXPECT_EQ(TfrmFilter::GetFilterPattern(index), QString()) << index;
    EXPECT_THROW(FilterPresetAt(12), ETAVError);
    // Only the exact text is a predefined filter.
    for (const char* custom : {"*.*", "*.MP3;", "*.mp3;", "", "*.tav;*.m3u"})
        EXPECT_EQ(FilterPresetIndexOf(QString::fromUtf8(custom)), -1) << custom;
}

class FilterDialogTest : public ::testing::Test {
protected:
    // TargetList is set before show(), so the dialog opens on that list's filter. EXPECT is used
    // because ASSERT needs a function that returns void.
    std::unique_ptr<TfrmFilter> Show(TPlayList* list) {
        auto dialog = std::make_unique<TfrmFilter>();
        dialog->TargetList = list;
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the centre
    // of the row.
    static void ClickRow(TfrmFilter& dialog, int row) {
        QListWidget* box = dialog.ListBox;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->visualItemRect(box->item(row)).center());
    }

    TPlayList List;
};

TEST_F(FilterDialogTest, OpensOnTheListsFilterAndThePredefinedFilterItIs) {
    const struct {
        const char* filter;
        int selected;
    } cases[] = {{"*.*;", 1}, {"*.mp3;", -1}, {"*.*", -1}, {"*.tav;*.m3u;", 11}};
    for (const auto& c : cases) {
        List.SetFilter(QString::fromUtf8(c.filter));
        // Setting the filter reloads the list, so the test waits for the load to end before the
        // dialog reads it.
        ASSERT_TRUE(tavtest::WaitForLoad(List));
        auto dialog = Show(&List);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Custom Filter"));
        EXPECT_EQ(dialog->Edit->text(), QString::fromUtf8(c.filter));
        const QList<QListWidgetItem*> selected = dialog->ListBox->selectedItems();
        if (c.selected < 0) {
            EXPECT_TRUE(selected.isEmpty()) << c.filter;
        } else {
            ASSERT_EQ(selected.size(), 1) << c.filter;
            EXPECT_EQ(selected.first()->text(), FilterPresetAt(c.selected).Name);
        }
        ASSERT_EQ(dialog->ListBox->count(), kFilterPresetCount);
        EXPECT_EQ(dialog->ListBox->item(4)->text(), QStringLiteral("Only MIDI Files"));
        EXPECT_EQ(dialog->width(), 241);
        // The tip ends inside its frame, above the buttons, whatever the font's line height.
        const QRect frame = dialog->Bevel->geometry();
        EXPECT_EQ(frame.topLeft(), QPoint(8, 8));
        EXPECT_GE(frame.height(), 361);
        EXPECT_LE(dialog->LinkLabel1->geometry().bottom(), frame.bottom() - 3);
        // OK sits 8 pixels below the frame's bottom edge, and the dialog ends 25 + 8 pixels below
        // OK's top.
        EXPECT_EQ(dialog->btnOK->y(), frame.bottom() + 8);
        EXPECT_EQ(dialog->height(), dialog->btnOK->y() + 25 + 8);
    }
}

TEST_F(FilterDialogTest, ChoosingOrTheLinkFillsTheEditAndOKSetsTheFilterAsTyped) {
    List.SetFilter(QStringLiteral("*.mp3;"));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    auto dialog = Show(&List);
    // Row 11 is "Only Play List Files"; clicking it puts its pattern in the edit.
    ClickRow(*dialog, 11);
    EXPECT_EQ(dialog->Edit->text(), QStringLiteral("*.tav;*.m3u;"));
    // The keys choose as the mouse does.
    dialog->ListBox->setFocus();
    // Up moves from row 11 to row 10 and fills in that row's pattern.
    QTest::keyClick(dialog->ListBox, Qt::Key_Up);
    EXPECT_EQ(dialog->Edit->text(), FilterPattern(10));
    // Clicking the chosen entry again after typing takes its pattern back.
    dialog->Edit->setText(QStringLiteral("typed"));
    ClickRow(*dialog, 10);
    EXPECT_EQ(dialog->Edit->text(), FilterPattern(10));

    ASSERT_EQ(LinkCount(*dialog->LinkLabel1), 1);
    ASSERT_TRUE(ClickLink(*dialog->LinkLabel1, 0));
    // The link puts its example text in the edit, in place of the pattern chosen before.
    EXPECT_EQ(dialog->Edit->text(), QStringLiteral("Some Artist*.mp?"));
    EXPECT_EQ(List.Filter(), QStringLiteral("*.mp3;")) << "nothing changes before OK";

    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(List.Filter(), QStringLiteral("Some Artist*.mp?"));

    // Any text is taken as it stands, blanks and all.
    dialog = Show(&List);
    dialog->Edit->setText(QStringLiteral(" *.WAV ;;odd"));
    // Return in the edit accepts the dialog as OK does, and the text is kept exactly, spaces and
    // the empty ";;" included.
    QTest::keyClick(dialog->Edit, Qt::Key_Return);
    EXPECT_EQ(List.Filter(), QStringLiteral(" *.WAV ;;odd"));
    EXPECT_EQ(FilterPresetIndexOf(List.Filter()), -1) << "Files of Type then checks Custom Filter";

    dialog = Show(&List);
    // Choosing row 11 and pressing OK sets a filter that FilterPresetIndexOf maps back to 11.
    ClickRow(*dialog, 11);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_EQ(FilterPresetIndexOf(List.Filter()), 11) << "Files of Type checks the same filter";
}

TEST_F(FilterDialogTest, CancelAndEscChangeNothing) {
    List.SetFilter(QStringLiteral("*.*;"));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    for (bool esc : {false, true}) {
        auto dialog = Show(&List);
        // Row 5 fills the edit, but neither way of closing may carry it over to the list.
        ClickRow(*dialog, 5);
        if (esc)
            QTest::keyClick(dialog->Edit, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(List.Filter(), QStringLiteral("*.*;"));
    }
}

TEST_F(FilterDialogTest, OKAfterTheListWentDoesNothing) {
    auto list = std::make_unique<TPlayList>();
    auto dialog = Show(list.get());
    ClickRow(*dialog, 2);
    // The list is destroyed while the dialog still shows; the dialog's TargetList becomes null, as
    // checked next.
    list.reset();
    EXPECT_EQ(dialog->TargetList, nullptr);
    // OK with no list left closes the dialog and sets nothing.
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FilterDialogTest, ShowCustomFilterEditsTheListItIsGivenInADialogOfItsOwn) {
    TPlayList other;
    other.SetFilter(QStringLiteral("*.*;"));
    ASSERT_TRUE(tavtest::WaitForLoad(other));
    List.SetFilter(QStringLiteral("*.*;"));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    {
        DialogAnswerer answerer({[&](QDialog& dialog) {
            // The global frmFilter points at the shown dialog, which has no parent, and the dialog
            // targets the list that was passed in.
            EXPECT_EQ(frmFilter.data(), &dialog);
            EXPECT_EQ(dialog.parent(), nullptr);
            auto& filter = static_cast<TfrmFilter&>(dialog);
            EXPECT_EQ(filter.TargetList, &List);
            dialog.show();
            // Row 7, "Only AVI Files", gives the filter checked after the call.
            ClickRow(filter, 7);
            filter.btnOK->click();
        }});
        ShowCustomFilter(&List);
        // Left() is 0, so the queued handler was used and the dialog really showed.
        EXPECT_EQ(answerer.Left(), 0);
    }
    // Once ShowCustomFilter returns, the global is cleared again.
    EXPECT_EQ(frmFilter, nullptr);
    EXPECT_EQ(List.Filter(), QStringLiteral("*.avi;*.ivf;"));
    EXPECT_EQ(other.Filter(), QStringLiteral("*.*;"));

    // A failure while it shows still frees it.
    DialogAnswerer failing({[](QDialog&) { throw std::runtime_error("failed while showing"); }});
    // The exception thrown inside the handler passes through ShowCustomFilter, and frmFilter is
    // null afterwards all the same.
    EXPECT_THROW(ShowCustomFilter(&List), std::runtime_error);
    EXPECT_EQ(frmFilter, nullptr);
}

} // namespace
