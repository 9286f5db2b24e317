// An add to a document without any window: the paths searched on a worker land in one step, in
// the order asked and up to the list's limit; what the view is told around it; and what leaves
// an add with nothing landed (a stop, the document given new contents, no play list shown).
#include "catalogue/PlayListAdder.h"

#include "catalogue/PlayListDocument.h"
#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

using tavtest::WaitFor;

namespace {

// Records what the adder asks of the view, with the document's item count at that moment; the
// folders searched are counted apart, as the worker reports them only as often as it can.
class HostRecorder final : public PlayListAdderHost {
public:
    HostRecorder(PlayListDocument& Doc, QStringList& Calls, bool& Takes)
        : FDoc(Doc), FCalls(Calls), FTakes(Takes) {}
    int Searched = 0;

    void Searching(const QString&) override { ++Searched; }
    bool TakesItems() const override { return FTakes; }
    void Landed(QObject* Source) override {
        Note(QStringLiteral("Landed from ") +
             (Source ? Source->objectName() : QStringLiteral("none")));
    }
    void AddEnded(bool Stopped) override {
        Note(Stopped ? QStringLiteral("Stopped") : QStringLiteral("Ended"));
    }
    void Note(const QString& What) {
        FCalls << QStringLiteral("%1 (%2)").arg(What).arg(FDoc.List()->Count());
    }

private:
    PlayListDocument& FDoc;
    QStringList& FCalls;
    bool& FTakes;
};

class AdderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const char* name : {"a.wav", "b.wav", "dir/c.wav", "dir/e.mp3", "dir/sub/d.wav"})
            Touch(QString::fromLatin1(name));
        Source.setObjectName(QStringLiteral("source"));
        MakeAdder();
    }
    void MakeAdder() {
        auto host = std::make_unique<HostRecorder>(*Doc.D, Calls, Takes);
        Host = host.get();
        Adder = std::make_unique<PlayListAdder>(*Doc.D, std::move(host));
    }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    void Touch(const QString& Name) {
        QDir().mkpath(QFileInfo(Path(Name)).path());
        QFile file(Path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Paths a user named, as a drop of files and folders makes them.
    AddPlan Paths(const QStringList& Names, int Index) const {
        AddPlan plan;
        plan.Index = Index;
        for (const QString& name : Names) {
            plan.Steps.push_back(
                {.Item = {}, .Played = false, .Search = static_cast<int>(plan.Searches.size())});
            plan.Searches.push_back(
                {.Path = Path(name), .Filter = QStringLiteral("*.wav"), .Tree = false});
        }
        return plan;
    }
    void AddFile(const QString& Name) {
        ASSERT_TRUE(Doc->List()->AddObject(mtFile, -1, false, Path(Name), -1, -1));
    }
    // The items' paths relative to the folder.
    QStringList Items() const {
        QStringList names;
        for (TTAVObject* item : Doc->List()->Items())
            names << QDir(Dir.path()).relativeFilePath(item->FileName);
        return names;
    }
    bool WaitEnded() {
        return WaitFor([&] { return !Adder->Adding(); }, 30000);
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    tavtest::Doc Doc;
    QObject Source;
    QStringList Calls;
    bool Takes = true;
    HostRecorder* Host = nullptr;
    std::unique_ptr<PlayListAdder> Adder;
};

// Named files keep their order at the place asked, a file named twice comes twice, a folder's
// matching files come at the end; nothing lands before the search ends, and the view hears
// of the landing before the end.
TEST_F(AdderFixture, PathsLandInOneStepInTheOrderAsked) {
    AddFile(QStringLiteral("old.wav"));
    Adder->Start(Paths({QStringLiteral("a.wav"), QStringLiteral("dir"), QStringLiteral("b.wav"),
                        QStringLiteral("a.wav"), QStringLiteral("gone.wav")},
                       0),
                 &Source, [&] {
                     EXPECT_TRUE(Adder->Adding());
                     Host->Note(QStringLiteral("Announced"));
                 });
    EXPECT_TRUE(Adder->Adding());
    EXPECT_EQ(Items(), QStringList{QStringLiteral("old.wav")});
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(Items(), (QStringList{"a.wav", "b.wav", "a.wav", "old.wav", "dir/c.wav",
                                    "dir/sub/d.wav"}));
    EXPECT_EQ(Calls, (QStringList{"Announced (1)", "Landed from source (6)", "Ended (6)"}));
    EXPECT_GE(Host->Searched, 1);

    // Items alone land at once, before Start returns; a source gone meanwhile is not handed on.
    Calls.clear();
    auto gone = std::make_unique<QObject>();
    AddPlan items;
    items.FromList = true;
    items.Index = 1;
    for (int row : {4, 0})
        items.Steps.push_back({.Item = TTAVObjectRef(Doc->List()->GetItem(row)),
                               .Played = false,
                               .Search = -1});
    Adder->Start(std::move(items), gone.get(), [&] { gone.reset(); });
    EXPECT_FALSE(Adder->Adding());
    EXPECT_EQ(Items().mid(0, 4), (QStringList{"a.wav", "dir/c.wav", "a.wav", "b.wav"}));
    EXPECT_EQ(Calls, (QStringList{"Landed from none (8)", "Ended (8)"}));
}

// A list that is nearly full takes what fits, in the order asked (here a folder's files, and
// then no file named after it); a full one takes nothing, and the add still ends.
TEST_F(AdderFixture, NothingLandsBeyondTheListsLimit) {
    for (int n = 0; n < kMaxCreatedItems - 2; ++n)
        AddFile(QStringLiteral("old.wav"));
    Adder->Start(Paths({QStringLiteral("dir"), QStringLiteral("b.wav")}, -1), nullptr, {});
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(Doc->List()->Count(), kMaxCreatedItems);
    EXPECT_EQ(Items().mid(kMaxCreatedItems - 2), (QStringList{"dir/c.wav", "dir/sub/d.wav"}));

    Calls.clear();
    Adder->Start(Paths({QStringLiteral("a.wav")}, 0), nullptr, {});
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(Doc->List()->Count(), kMaxCreatedItems);
    EXPECT_EQ(Items().first(), QStringLiteral("old.wav"));
    EXPECT_EQ(Calls.last(), QStringLiteral("Ended (%1)").arg(kMaxCreatedItems));
}

// What leaves an add with nothing landed, and what the view hears of it. A later add is waited
// for, so that a search the first left behind would have landed by then.
TEST_F(AdderFixture, AStoppedOrOutdatedAddLandsNothing) {
    struct Case {
        const char* Name;
        // Done while the add searches its paths (or, with Announce, when it starts).
        std::function<void()> Meanwhile;
        bool Announce;
        QStringList Want;
    };
    const std::vector<Case> cases = {
        {"stopped", [this] { Adder->Stop(); }, false, {"Stopped (1)"}},
        {"stopped as it is announced", [this] { Adder->Stop(); }, true,
         {"Stopped (1)"}},
        {"new contents",
         [this] {
             Doc->List()->Clear();
             AddFile(QStringLiteral("new.wav"));
         },
         false,
         {"Ended (1)"}},
        {"no play list shown", [this] { Takes = false; }, false, {"Ended (1)"}},
        {"the adder goes", [this] { MakeAdder(); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc->List()->Clear();
        AddFile(QStringLiteral("old.wav"));
        Calls.clear();
        Takes = true;
        const std::function<void()>& meanwhile = c.Meanwhile;
        Adder->Start(Paths({QStringLiteral("dir"), QStringLiteral("a.wav")}, 0), &Source,
                     c.Announce ? meanwhile : std::function<void()>());
        if (!c.Announce) meanwhile();
        ASSERT_TRUE(WaitEnded());
        EXPECT_EQ(Calls, c.Want);
        const QStringList left = Items();
        EXPECT_EQ(left.size(), 1);

        Calls.clear();
        Takes = true;
        Adder->Start(Paths({QStringLiteral("b.wav")}, -1), nullptr, {});
        ASSERT_TRUE(WaitEnded());
        EXPECT_EQ(Items(), left + QStringList{QStringLiteral("b.wav")});
        EXPECT_EQ(Calls, (QStringList{"Landed from none (2)", "Ended (2)"}));
    }
}

} // namespace
