#pragma once
// A shown list over a temporary folder, for the tests of editing lists: files made on demand,
// play lists of them, the rows' names and selection, points on rows for drops, and a host that
// records the list's status reports and its requests to release and resume the playing file.
// Every list's model is watched by the model tester.

#include "catalogue/views/PlayList.h"
#include "catalogue/views/PlayListModel.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace tavtest {

class ListEditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Watch(List);
        List.resize(900, 600);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    void Watch(TPlayList& list) {
        QObject::connect(&list, &TPlayList::StatusChange,
                         [this, &list](QObject*, TStatus status, const QString& info, int, bool) {
                             if (&list == &List) Reports.emplace_back(status, info);
                             // Esc arrives while a search pumps.
                             if (CancelOnSearch && status == stSearching) list.Cancel();
                         });
        QObject::connect(&list, &TPlayList::StopPlaybackAndReleaseFileHandle,
                         [this](QObject*) { Playback << QStringLiteral("release"); });
        QObject::connect(&list, &TPlayList::ResumePlaybackAndLockFile,
                         [this](QObject*, const QString& name) {
                             Playback << QStringLiteral("resume ") + name;
                         });
        Testers.push_back(std::make_unique<QAbstractItemModelTester>(
            list.ListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // A second list, shown and watched.
    std::unique_ptr<TPlayList> MakeList() {
        auto list = std::make_unique<TPlayList>();
        Watch(*list);
        list->resize(600, 400);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return list;
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    // A file holding its own name, in folders made as needed.
    QString MakeFile(const QString& name) {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(name.toUtf8());
        return path;
    }
    // A new play list of the files Names (made when missing); the list it replaces goes without
    // the save question.
    void PlayListOf(TPlayList& list, const QStringList& names) {
        list.GetList()->Modified = false;
        list.NewPlayList(false);
        QStringList paths;
        for (const QString& name : names)
            paths << (QFileInfo::exists(Path(name)) ? Path(name) : MakeFile(name));
        list.AddFiles(paths, -1);
        ASSERT_TRUE(WaitForLoad(list));
        ASSERT_EQ(list.GetCount(), names.size());
    }
    static QStringList Names(TPlayList& list) {
        QStringList names;
        PlayListModel* model = list.ListModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, vcName)).toString();
        return names;
    }
    static QList<int> Selected(TPlayList& list) {
        QList<int> rows;
        for (int i = 0; i < list.ItemCount(); ++i)
            if (list.ItemSelected(i)) rows << i;
        return rows;
    }
    static void Select(TPlayList& list, const QList<int>& rows) {
        list.SelectNone();
        for (int row : rows)
            list.SetItemSelected(row, true);
    }
    // Makes item Row the list's playing item.
    static void Play(TPlayList& list, int row) {
        list.Document()->SetPlaying(true);
        list.GetList()->SetItemIndex(row);
    }
    // Points in the shown view's viewport: on row Row, and on the empty space below the rows.
    static QPoint RowPoint(TPlayList& list, int row) {
        QRect rect;
        EXPECT_TRUE(list.GetSubItemRect(row, 0, ItemPart::Bounds, rect));
        return rect.center();
    }
    static QPoint Below(TPlayList& list) {
        return {5, list.ActiveView()->viewport()->height() - 2};
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    std::vector<std::pair<TStatus, QString>> Reports;
    bool CancelOnSearch = false;
    QStringList Playback;
    TPlayList List;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> Testers;
};

} // namespace tavtest
