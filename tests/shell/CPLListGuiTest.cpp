// The list of every pane on real panes: adding and finding, removing frees the pane before the
// change is told, clearing frees every pane from the last to the first and tells once, and
// IsEditing sees an entry's name or a location combo being edited in any pane.
#include "shell/playlists/PaneList.h"

#include "base/EditImgC.h"
#include "catalogue/views/PlayList.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CPLListTest : public ::testing::Test {
protected:
    void SetUp() override {
        List.OnChange = [this](QObject*) {
            QStringList alive;
            for (const QPointer<TCompoundPL>& pane : Panes)
                alive << (pane ? pane->objectName() : QStringLiteral("-"));
            Log << QStringLiteral("change %1 [%2]").arg(List.Count()).arg(alive.join(u','));
        };
        for (const char* name : {"a", "b", "c"}) {
            auto* pane = new TCompoundPL(&Host);
            pane->setObjectName(QString::fromLatin1(name));
            QObject::connect(pane, &QObject::destroyed, [this, name] {
                Log << QStringLiteral("freed ") + QString::fromLatin1(name);
            });
            Panes.append(pane);
        }
    }

    // The log outlives the panes, which tell it when they go.
    QStringList Log;
    QWidget Host;
    TCPLList List;
    QList<QPointer<TCompoundPL>> Panes;
};

TEST_F(CPLListTest, AddAndFindInTheOrderOfAdding) {
    EXPECT_EQ(List.Add(Panes[0]), 0);
    EXPECT_EQ(List.Add(Panes[1]), 1);
    EXPECT_EQ(Log, (QStringList{"change 1 [a,b,c]", "change 2 [a,b,c]"}));
    EXPECT_EQ(List.GetItem(1), Panes[1]);
    EXPECT_EQ(List.GetItem(2), nullptr);
    EXPECT_EQ(List.GetItem(-1), nullptr);
    EXPECT_EQ(List.IndexOf(Panes[1]), 1);
    EXPECT_EQ(List.IndexOf(Panes[2]), -1);
    EXPECT_EQ(List.IndexOf(nullptr), -1);
    EXPECT_EQ(List.Lists(), (std::vector<TPlayList*>{Panes[0]->PlayList(), Panes[1]->PlayList()}));
}

TEST_F(CPLListTest, RemoveFreesThePaneBeforeTellingOfTheChange) {
    for (const QPointer<TCompoundPL>& pane : Panes)
        List.Add(pane);
    Log.clear();
    List.Remove(Panes[1]);
    EXPECT_EQ(Log, (QStringList{"freed b", "change 2 [a,-,c]"}));
    EXPECT_EQ(List.GetItem(1), Panes[2]);
    // A pane that is not listed is left alone.
    Log.clear();
    auto* stranger = new TCompoundPL(&Host);
    List.Remove(stranger);
    EXPECT_TRUE(Log.isEmpty());
    delete stranger;
}

TEST_F(CPLListTest, ClearFreesFromTheLastAndTellsOnce) {
    for (const QPointer<TCompoundPL>& pane : Panes)
        List.Add(pane);
    // A pane its owner freed meanwhile is simply gone from the walk.
    delete Panes[1].data();
    Log.clear();
    List.Clear();
    EXPECT_EQ(Log, (QStringList{"freed c", "freed a", "change 0 [-,-,-]"}));
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(CPLListTest, IsEditingSeesANameOrALocationBeingEditedInAnyPane) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("song.wav"))).open(QIODevice::WriteOnly));
    for (const QPointer<TCompoundPL>& pane : Panes)
        List.Add(pane);
    Host.resize(600, 400);
    Panes[2]->setGeometry(0, 0, 600, 400);
    Host.show();
    EXPECT_FALSE(List.IsEditing());

    TPlayList* list = Panes[2]->PlayList();
    list->OpenFolder(folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(list));
    list->EditCaption(0);
    ASSERT_TRUE(list->IsEditing());
    EXPECT_TRUE(List.IsEditing());
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(tavtest::WaitFor([&] { return !list->IsEditing(); }, 5000));
    EXPECT_FALSE(List.IsEditing());

    Panes[0]->ComboBox()->ShowEditor();
    EXPECT_TRUE(List.IsEditing());
    Panes[0]->ComboBox()->HideEditor();
    EXPECT_FALSE(List.IsEditing());
}

} // namespace
