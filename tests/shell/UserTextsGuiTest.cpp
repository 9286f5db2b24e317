// What a user reads names no facility of another system that this program does not have: the
// main window with its menus and bars, the dialogs the menus open, the welcome and About pages,
// the tips, the usage text and the fixed boxes, the help topics, and every string the program's
// sources hold (which covers the boxes only a failing file or a CD drive brings up).
#include "shell/mainwindow/MainWindow.h"

#include "base/LnkLabel.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "shell/commands/MainListCommands.h"
#include "shell/dialogs/PropertiesDialog.h"
#include "shell/dialogs/TipList.h"
#include "shell/dialogs/TipViewer.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/dialogs/Welcome.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/StartUp.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The leftovers, each with what finds it: "Windows" as the system's name (the program's own
// windows are lower case) and the tree's "[+]" as written, the others in any case.
const struct {
    const char* name;
    QRegularExpression pattern;
} kLeftovers[] = {
    {"Windows", QRegularExpression(QStringLiteral("\\bWindows\\b"))},
    {"DirectShow",
     QRegularExpression(QStringLiteral("DirectShow"), QRegularExpression::CaseInsensitiveOption)},
    {"MS-DOS",
     QRegularExpression(QStringLiteral("MS-DOS"), QRegularExpression::CaseInsensitiveOption)},
    {".exe",
     QRegularExpression(QStringLiteral("\\.exe\\b"), QRegularExpression::CaseInsensitiveOption)},
    // The box with a plus that opens a branch of a tree there; the desktops here draw an arrow.
    {"[+] box", QRegularExpression(QStringLiteral("\\[\\+\\]"))},
};

// Texts with where each was found.
using Texts = std::vector<std::pair<QString, QString>>;

void Add(Texts& Out, const QString& Where, const QString& Text) {
    if (!Text.isEmpty()) Out.emplace_back(Where, Text);
}

void AddAction(Texts& Out, const QString& Where, const QAction* Action) {
    const QString where = Where + u'/' + Action->objectName() + u' ' + Action->text();
    for (const QString& text :
         {Action->text(), Action->toolTip(), Action->statusTip(), Action->whatsThis()})
        Add(Out, where, text);
}

// Every text Root and its children show: captions, hints, What's This, labels, buttons, group
// titles, tabs, tree items, edits with their placeholders, and their actions.
Texts TextsOf(const QWidget* Root, const QString& Where) {
    Texts out;
    QList<const QWidget*> widgets{Root};
    for (const QWidget* child : Root->findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        const QString where = Where + u'/' + widget->objectName();
        for (const QString& text :
             {widget->windowTitle(), widget->toolTip(), widget->statusTip(), widget->whatsThis()})
            Add(out, where, text);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) Add(out, where, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            Add(out, where, button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            Add(out, where, group->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            Add(out, where, edit->text());
            Add(out, where, edit->placeholderText());
        }
        if (const auto* link = qobject_cast<const TLinkLabel*>(widget))
            Add(out, where, link->Caption());
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) Add(out, where, menu->title());
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                Add(out, where, tabs->tabText(i));
        if (const auto* tree = qobject_cast<const QTreeWidget*>(widget))
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
                Add(out, where, (*it)->text(0));
        for (const QAction* action : widget->actions())
            AddAction(out, where, action);
    }
    for (const QAction* action : Root->findChildren<QAction*>())
        AddAction(out, Where, action);
    return out;
}

void ExpectNoLeftovers(const Texts& Found) {
    ASSERT_FALSE(Found.empty());
    for (const auto& [where, text] : Found)
        for (const auto& leftover : kLeftovers)
            EXPECT_FALSE(leftover.pattern.match(text).hasMatch())
                << leftover.name << " in " << where.toStdString() << ": " << text.toStdString();
}

// The string literals of a C++ source, without its comments.
QStringList StringLiterals(const QString& Source) {
    QStringList literals;
    const qsizetype n = Source.size();
    for (qsizetype i = 0; i < n;) {
        if (Source.mid(i, 2) == u"//") {
            i = Source.indexOf(u'\n', i);
            if (i < 0) break;
        } else if (Source.mid(i, 2) == u"/*") {
            i = Source.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0) break;
            i += 2;
        } else if (Source[i] == u'\'' && i > 0 && Source[i - 1].isDigit()) {
            ++i; // a digit separator
        } else if (Source[i] == u'\'' || Source[i] == u'"') {
            const QChar quote = Source[i];
            qsizetype j = i + 1;
            while (j < n && Source[j] != quote)
                j += Source[j] == u'\\' ? 2 : 1;
            if (quote == u'"') literals << Source.mid(i + 1, j - i - 1);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return literals;
}

} // namespace

TEST(UserTextsGui, TheMainWindowItsMenusAndTheDialogsTheyOpen) {
    auto main = tavtest::ShowMainWindow();
    ASSERT_NE(main, nullptr);
    Texts found = TextsOf(main.get(), QStringLiteral("main window"));

    tavtest::DialogAnswerer answers({
        [&](QDialog& dialog) {
            const Texts texts = TextsOf(&dialog, QStringLiteral("Preferences"));
            found.insert(found.end(), texts.begin(), texts.end());
            dialog.reject();
        },
        [&](QDialog& dialog) {
            auto* about = dynamic_cast<TfrmWelcome*>(&dialog);
            ASSERT_NE(about, nullptr);
            const Texts texts = TextsOf(&dialog, QStringLiteral("About"));
            found.insert(found.end(), texts.begin(), texts.end());
            for (const std::uint8_t mode : {0, 1}) {
                about->DisplayMode = mode;
                for (int page = 0; about->WithinBounds(page); ++page)
                    Add(found, QStringLiteral("welcome mode %1 page %2").arg(mode).arg(page),
                        about->GetInfoText(page));
            }
            dialog.reject();
        },
    });
    main->FindAction("EditPreferences")->trigger();
    main->FindAction("HelpAbout")->trigger();
    EXPECT_EQ(answers.Left(), 0);
    EXPECT_EQ(answers.Shown().size(), 2);

    // The properties of a file, as File > Properties shows them.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("song.mp3"));
    ASSERT_TRUE(tavtest::MakeMp3File(file));
    TPlayList list;
    ASSERT_TRUE(list.GetList()->AddObject(mtFile, -1, false, file, 0, 0));
    list.UpdateItems();
    list.SetItemIndex(0);
    TfrmProp properties(PropHost{&list, nullptr, [] {}});
    const Texts texts = TextsOf(&properties, QStringLiteral("Properties"));
    found.insert(found.end(), texts.begin(), texts.end());

    ExpectNoLeftovers(found);
}

TEST(UserTextsGui, TheTipsTheFixedBoxesAndTheHelp) {
    Texts found;
    TfrmTips tips;
    const TTipList* list = tips.TipControl->Tips();
    for (int i = 0; i < list->Count(); ++i)
        Add(found, QStringLiteral("tip %1").arg(i), list->Items(i).Text);
    EXPECT_GE(list->Count(), TfrmTips::BuiltInTipCount());
    Add(found, QStringLiteral("usage"), UsageText());
    Add(found, QStringLiteral("search note"), kSearchNote);
    Add(found, QStringLiteral("fill out empty tags"), kFillOutEmptyTagsQuestion);
    Add(found, QStringLiteral("common controls"),
        CommonControlsText(CommonControlsUpdateAddress()));
    QDirIterator help(QStringLiteral(":/help"), QDir::Files);
    int topics = 0;
    while (help.hasNext()) {
        const QString path = help.next();
        QFile topic(path);
        ASSERT_TRUE(topic.open(QIODevice::ReadOnly));
        Add(found, path, QString::fromUtf8(topic.readAll()));
        ++topics;
    }
    EXPECT_GT(topics, 10);
    ExpectNoLeftovers(found);
}

// The boxes a test cannot easily bring up (a play error, a CD drive that does not answer) are
// built from literals of the sources; none of the program's literals holds a leftover.
TEST(UserTextsGui, NoStringOfTheProgramsSources) {
    Texts found;
    int files = 0;
    for (const char* layer : {"platform", "base", "catalogue", "playback", "shell"}) {
        QDirIterator sources(QStringLiteral(TAVELIN_SOURCE_DIR "/") + QString::fromLatin1(layer),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (sources.hasNext()) {
            QFile source(sources.next());
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            for (const QString& literal : StringLiterals(QString::fromUtf8(source.readAll())))
                Add(found, source.fileName(), literal);
            ++files;
        }
    }
    EXPECT_GT(files, 100);
    ExpectNoLeftovers(found);
}
