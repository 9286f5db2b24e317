// An idle main window sleeps: once a folder has been read and the status says "Ready", nothing
// on the GUI thread is woken by a timer or repainted, and the actions still follow what the user
// does next.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "shell/commands/Commands.h"
#include "tests/support/MainWindow.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the timer events and paints the GUI thread delivers, by receiver, while it is on.
class WakeCounter : public QObject {
public:
    WakeCounter() { qApp->installEventFilter(this); }
    ~WakeCounter() override { qApp->removeEventFilter(this); }
    int Total() const {
        int total = 0;
        for (int count : Wakes)
            total += count;
        return total;
    }
    QString Names() const {
        QStringList out;
        for (auto it = Wakes.begin(); it != Wakes.end(); ++it)
            out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return out.join(QStringLiteral(", "));
    }
    QMap<QString, int> Wakes;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (QThread::currentThread() != qApp->thread()) return false;
        if (Event->type() == QEvent::Timer || Event->type() == QEvent::Paint)
            ++Wakes[QStringLiteral("%1 %2 %3")
                        .arg(Event->type() == QEvent::Timer ? "timer" : "paint",
                             QString::fromLatin1(Watched->metaObject()->className()),
                             Watched->objectName())];
        return false;
    }
};

TEST(MainIdle, AnIdleWindowSleepsAndItsActionsStillFollowTheUser) {
    tavtest::ScopedXdgHome home;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    std::unique_ptr<TfrmMain> main = tavtest::ShowMainWindow();
    ASSERT_NE(main, nullptr);

    // Reading a folder runs the status bar's busy gauge; it ends with "Ready".
    TPlayList* browser = main->GetBrowserPL();
    browser->OpenFolder(folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 3; }, 10000));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->Status() == stReady; }, 10000));
    // What the last changes brought (repaints, one more update of the actions) settles at once.
    QTest::qWait(1000);

    // Two seconds of nothing: the busy gauge does not keep drawing, no timer polls. (A busy
    // gauge left running repaints about 60 times a second.)
    {
        WakeCounter counter;
        QTest::qWait(2000);
        EXPECT_LE(counter.Total(), 2) << counter.Names().toStdString();
    }

    // The user picks a row: the actions that need one follow within a moment, with no menu
    // opened.
    TAction* properties = main->Action(Command::FileProperties);
    ASSERT_NE(properties, nullptr);
    browser->SelectNone();
    browser->SetItemIndex(-1);
    main->UpdateAllActions();
    ASSERT_FALSE(properties->isEnabled());
    QTest::qWait(1000);
    QAbstractItemView* view = browser->ActiveView();
    const QRect row = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(tavtest::WaitFor([&] { return properties->isEnabled(); }, 5000))
        << "Properties did not follow the click";
}

} // namespace
