// Saving a document and the save question without any window: what each answer does with the
// file and the changes, the name the question uses, when there is no question, what a save under
// a new name does to the registry lists, and a list that goes while its box is open.
#include "catalogue/PlayListSaver.h"

#include "base/EnhReg.h"
#include "catalogue/PlayListFile.h"
#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin\\Saver test");

QString Q(const char* Text) {
    return QString::fromUtf8(Text);
}

// Stands in for the user: answers the boxes from Answers in order (then with Cancel) and records
// them; OnAsk runs while a box is open.
class ScriptedUser final : public TUserHost {
public:
    using TUserHost::Ask;
    std::deque<int> Answers;
    std::vector<MessageBoxRequest> Boxes;
    std::function<void()> OnAsk;

    int Ask(const MessageBoxRequest& Request) override {
        Boxes.push_back(Request);
        if (OnAsk) OnAsk();
        if (Answers.empty()) return mrCancel;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QStringList Texts() const {
        QStringList texts;
        for (const MessageBoxRequest& box : Boxes)
            texts << box.Text;
        return texts;
    }
};

// Stands in for the view: records what the saver shows, and runs SaveAs as its Save As dialog.
class ScriptedView final : public PlayListSaverHost {
public:
    ScriptedView(QStringList& Shown, ScriptedUser& User, std::function<void()>& SaveAs)
        : FShown(Shown), FUser(User), FSaveAs(SaveAs) {}

    void ShowSaving(bool Saving) override { FShown << (Saving ? Q("Saving") : Q("Ready")); }
    void LocationsChanged() override { FShown << Q("Locations"); }
    void RunSaveDialog() override {
        FShown << Q("Save As");
        if (FSaveAs) FSaveAs();
    }
    TUserHostLink User() const override {
        TUserHostLink link;
        link.Set(&FUser);
        return link;
    }

private:
    QStringList& FShown;
    ScriptedUser& FUser;
    std::function<void()>& FSaveAs;
};

class SaverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Doc->OwnLocationList()->RegKey = kRegKey;
        Saver = std::make_unique<PlayListSaver>(
            *Doc.D, std::make_unique<ScriptedView>(Shown, User, SaveAs));
    }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    void Add(const QString& Name) {
        ASSERT_TRUE(Doc->List()->AddObject(mtFile, -1, false, Path(Name), -1, -1));
    }
    // A play list of one item saved as File, then changed by a second item.
    void ChangedFile(const QString& File) {
        Add(Q("a.wav"));
        Saver->SaveToFile(File);
        ASSERT_EQ(Doc->LoadedFile(), File);
        ASSERT_FALSE(Doc->List()->Modified);
        Add(Q("b.wav"));
        ASSERT_TRUE(Doc->List()->Modified);
        Shown.clear();
    }
    // An untitled play list of two items.
    void ChangedUntitled() {
        Add(Q("a.wav"));
        Add(Q("b.wav"));
        ASSERT_TRUE(Doc->List()->Modified);
        ASSERT_TRUE(Doc->LoadedFile().isEmpty());
    }
    static QStringList Recent() { return tavtest::ReadNumberedList(kRegKey, sRecentPlayLists); }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    tavtest::Doc Doc;
    ScriptedUser User;
    QStringList Shown;
    std::function<void()> SaveAs;
    std::unique_ptr<PlayListSaver> Saver;
};

// Yes, No and Cancel, for a list with a file and an untitled one, with saves that succeed and
// saves that fail. Only a save that succeeded lets the caller go on; a failed one is shown in an
// error box and keeps both the file and the changes.
TEST_F(SaverFixture, EachAnswerKeepsOrDropsTheChangesAndOnlyASaveThatWorkedGoesOn) {
    enum class Dialog { None, Saves, Cancels, Fails };
    struct Case {
        const char* Name;
        bool WithFile;
        int Answer;
        // With a file: an item whose path no line can hold makes the save fail.
        bool SaveFails;
        Dialog SaveAs;
        bool GoesOn;
        bool Modified;
        // The file (the loaded one, or the one the dialog names) holds this many entries after.
        int Saved;
    };
    const Case cases[] = {
        {"Yes, with a file", true, mrYes, false, Dialog::None, true, false, 2},
        {"Yes, with a file that cannot be written", true, mrYes, true, Dialog::None, false, true,
         1},
        {"No, with a file", true, mrNo, false, Dialog::None, true, false, 1},
        {"Cancel, with a file", true, mrCancel, false, Dialog::None, false, true, 1},
        {"Yes, Save As saves", false, mrYes, false, Dialog::Saves, true, false, 2},
        {"Yes, Save As cancelled", false, mrYes, false, Dialog::Cancels, false, true, -1},
        {"Yes, Save As into a missing folder", false, mrYes, false, Dialog::Fails, false, true, -1},
        {"No, untitled", false, mrNo, false, Dialog::None, true, false, -1},
        {"Cancel, untitled", false, mrCancel, false, Dialog::None, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Saver.reset();
        Doc->List()->Clear();
        Doc->SetLoadedFile(QString());
        Doc->SetFileName(QString());
        User.Boxes.clear();
        SetUp();
        const QString file = Path(Q("Mix.1.tav"));
        const QString named = Path(Q("Named.tav"));
        QFile::remove(file);
        QFile::remove(named);
        if (c.WithFile)
            ChangedFile(file);
        else
            ChangedUntitled();
        if (c.SaveFails) Add(Q("new\nline.wav"));
        const QString target = c.WithFile ? file : named;
        QByteArray before;
        if (QFile in(target); in.open(QIODevice::ReadOnly)) before = in.readAll();
        int dialogs = 0;
        SaveAs = [&] {
            ++dialogs;
            if (c.SaveAs == Dialog::Saves) Saver->SaveToFile(named);
            if (c.SaveAs == Dialog::Fails) Saver->SaveToFile(Path(Q("no/such/folder.tav")));
        };
        User.Answers = {c.Answer, mrOk};

        EXPECT_EQ(Saver->QuerySave(lkPlayList), c.GoesOn);

        ASSERT_FALSE(User.Boxes.empty());
        EXPECT_EQ(User.Boxes.front().Text,
                  c.WithFile ? Q("Would you like to save changes made to Mix.1?")
                             : Q("Would you like to save changes made to this Play List?"));
        EXPECT_EQ(User.Boxes.front().Type, mtConfirmation);
        EXPECT_EQ(User.Boxes.front().Buttons, mbYesNoCancel);
        const bool failed = c.SaveFails || c.SaveAs == Dialog::Fails;
        ASSERT_EQ(User.Boxes.size(), failed ? 2u : 1u);
        EXPECT_EQ(User.Boxes.back().Type, failed ? mtError : mtConfirmation);
        EXPECT_EQ(dialogs, !c.WithFile && c.Answer == mrYes ? 1 : 0);
        EXPECT_EQ(Doc->List()->Modified, c.Modified);
        EXPECT_EQ(c.Saved < 0 ? -1 : int(ReadPlayListFile(target).size()), c.Saved);
        if (!c.Modified) continue;
        // Nothing written: the file's bytes and the list's name stay as they were.
        QByteArray after;
        if (QFile in(target); in.open(QIODevice::ReadOnly)) after = in.readAll();
        EXPECT_EQ(after, before);
        EXPECT_EQ(Doc->FileName(), c.WithFile ? file : QString());
    }
}

// A save reports Saving, then Ready, and has the location box rebuilt once the file is first
// among the recent play lists; a failed one ends the same way with nothing recent.
TEST_F(SaverFixture, ASaveIsReportedAndTheLocationBoxFollowsTheRecentLists) {
    Add(Q("a.wav"));
    const QString file = Path(Q("one.m3u"));
    Saver->SaveToFile(file);
    EXPECT_EQ(Shown, (QStringList{Q("Saving"), Q("Ready"), Q("Locations")}));
    EXPECT_EQ(Recent().value(0), file);
    QFile m3u(file);
    ASSERT_TRUE(m3u.open(QIODevice::ReadOnly));
    const QByteArray text = m3u.readAll();
    EXPECT_TRUE(text.contains(Path(Q("a.wav")).toUtf8()));
    EXPECT_FALSE(text.contains("[FILE=")) << "M3U by its extension";

    Shown.clear();
    EXPECT_THROW(Saver->SaveToFile(Path(Q("no/such/two.tav"))), EFCreateError);
    EXPECT_EQ(Shown, (QStringList{Q("Saving"), Q("Ready"), Q("Locations")}));
    EXPECT_EQ(Recent(), QStringList{file});
    EXPECT_EQ(Doc->FileName(), file);

    // Elsewhere than a play list nothing is written; while some list is busy, nothing either.
    Doc->LocationList()->SetLocation(lkRoot);
    Saver->SaveToFile(Path(Q("root.tav")));
    EXPECT_FALSE(QFile::exists(Path(Q("root.tav"))));
    Doc->LocationList()->SetLocation(lkPlayList);
    tavtest::Doc other;
    other->SetBusy(true);
    EXPECT_THROW(Saver->SaveToFile(Path(Q("busy.tav"))), Exception);
    other->SetBusy(false);
    EXPECT_FALSE(QFile::exists(Path(Q("busy.tav"))));
}

// No question for a list whose changes nothing would lose, or that is no play list.
TEST_F(SaverFixture, ThereIsNoQuestionWhereNothingWouldBeLost) {
    struct Case {
        const char* Name;
        std::function<void()> Make;
        TLocationKind Kind;
    };
    const QString file = Path(Q("calm.tav"));
    const Case cases[] = {
        {"unmodified",
         [&] {
             ChangedFile(file);
             Doc->List()->Modified = false;
         },
         lkPlayList},
        {"empty",
         [&] {
             ChangedUntitled();
             Doc->List()->Clear();
             Doc->List()->Modified = true;
         },
         lkPlayList},
        {"a folder location", [&] { ChangedUntitled(); }, lkFolder},
        {"the root location", [&] { ChangedUntitled(); }, lkRoot},
        {"a folder's contents",
         [&] {
             ChangedUntitled();
             Doc->SetLoadedFile(Dir.path());
         },
         lkPlayList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc->List()->Clear();
        Doc->SetLoadedFile(QString());
        c.Make();
        User.Boxes.clear();
        EXPECT_TRUE(Saver->QuerySave(c.Kind));
        EXPECT_TRUE(User.Boxes.empty());
    }
    // A favourite play list is a play list too.
    Doc->SetLoadedFile(QString());
    ChangedUntitled();
    User.Answers = {mrNo};
    EXPECT_TRUE(Saver->QuerySave(lkFavoritePlayList));
    EXPECT_EQ(User.Boxes.size(), 1u);
}

// Yes for a play list whose folder cannot be written: the error box says so, and the file, the
// changes and the recent lists stay as they were.
TEST_F(SaverFixture, YesForAFileInAReadOnlyFolderKeepsTheFileAndTheChanges) {
    tavtest::MountNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    const QString volume = Path(Q("volume"));
    ASSERT_TRUE(QDir().mkpath(volume));
    ns.Run(QStringLiteral("mount -t tmpfs -o size=1m tmpfs '%1'").arg(volume));
    const QString file = ns.Inside(volume + Q("/Mix.tav"));
    ChangedFile(file);
    ns.Run(QStringLiteral("mount -o remount,ro '%1'").arg(volume));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    const QStringList recent = Recent();

    User.Answers = {mrYes, mrOk};
    EXPECT_FALSE(Saver->QuerySave(lkPlayList));
    ASSERT_EQ(User.Texts().size(), 2);
    EXPECT_EQ(User.Texts().front(), Q("Would you like to save changes made to Mix?"));
    EXPECT_EQ(User.Boxes.back().Type, mtError);
    EXPECT_TRUE(User.Texts().back().contains(file)) << User.Texts().back().toStdString();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
    EXPECT_TRUE(Doc->List()->Modified);
    EXPECT_EQ(Doc->List()->Count(), 2);
    EXPECT_EQ(Recent(), recent);
    EXPECT_EQ(Shown, (QStringList{Q("Saving"), Q("Ready"), Q("Locations")}));
}

// The list is leaving its play list for another location: the question still saves it, though
// the document already shows the other one.
TEST_F(SaverFixture, AListLeavingItsPlayListIsStillSaved) {
    const QString file = Path(Q("left.tav"));
    ChangedFile(file);
    Doc->LocationList()->SetLocation(lkRoot);
    User.Answers = {mrYes};
    EXPECT_TRUE(Saver->QuerySave(lkPlayList));
    EXPECT_EQ(ReadPlayListFile(file).size(), 2);
    // Outside the question the other location counts again.
    Add(Q("c.wav"));
    Saver->SaveToFile(file);
    EXPECT_EQ(ReadPlayListFile(file).size(), 2);
}

// Saved under a new name, the list's entries in the favourites and the recent play lists follow
// it, and it is first among the recent ones.
TEST_F(SaverFixture, ASaveUnderANewNameRenamesItInTheRegistryLists) {
    const QString old = Path(Q("old.tav"));
    const QString other = Path(Q("other.tav"));
    ChangedFile(old);
    tavtest::WriteNumberedList(kRegKey, sRecentPlayLists, {other, old});
    tavtest::WriteNumberedList(kRegKey, sFavoritePlayLists, {old});
    const QString renamed = Path(Q("new.tav"));
    Saver->SaveToFile(renamed);
    EXPECT_EQ(Doc->FileName(), renamed);
    EXPECT_EQ(Doc->LoadedFile(), renamed);
    EXPECT_FALSE(Doc->List()->Modified);
    EXPECT_EQ(Recent(), (QStringList{renamed, other}));
    EXPECT_EQ(tavtest::ReadNumberedList(kRegKey, sFavoritePlayLists), QStringList{renamed});
    EXPECT_EQ(ReadPlayListFile(old).size(), 1) << "the old file stays as it was";
}

// The list, and its saver with it, goes while the question or the Save As dialog is open (its
// window was closed meanwhile): the question ends in EAbort and touches nothing of it again.
TEST_F(SaverFixture, AListThatGoesWhileItsBoxIsOpenEndsTheQuestion) {
    ChangedUntitled();
    User.OnAsk = [&] { Saver.reset(); };
    User.Answers = {mrYes};
    EXPECT_THROW(Saver->QuerySave(lkPlayList), EAbort);
    EXPECT_EQ(User.Boxes.size(), 1u);

    User.OnAsk = nullptr;
    SetUp();
    User.Answers = {mrYes};
    SaveAs = [&] { Saver.reset(); };
    EXPECT_THROW(Saver->QuerySave(lkPlayList), EAbort);
    // Also when the dialog's save failed before the list went: no error box for a list that is
    // gone.
    SetUp();
    User.Boxes.clear();
    User.Answers = {mrYes};
    SaveAs = [&] {
        Saver.reset();
        throw EFCreateError(Q("Cannot create file"));
    };
    EXPECT_THROW(Saver->QuerySave(lkPlayList), EAbort);
    EXPECT_EQ(User.Boxes.size(), 1u);
    EXPECT_TRUE(Doc->List()->Modified);
}

} // namespace
