// The CD-database client on the player's CD device, with the three-tone disc image in the drive
// and a CDDB server on loopback.

#include "platform/app/Application.h"
#include "platform/app/SysUtils.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "playback/CDDB2.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/CddbTestServer.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using tavtest::CddbTestServer;
using tavtest::DialogAnswerer;
using tavtest::DialogChild;
using tavtest::MessageBoxRecorder;
using tavtest::UserHostRecorder;

namespace {

const QString kDiscId = QStringLiteral("0c000603"); // the three-tone disc

// Escaped and raw control characters in the titles, which must not reach the CD text database.
const char* const kTonar = "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t300\n#\t480\n#\n"
                           "# Disc length: 8 seconds\n#\n# Revision: 0\n#\n"
                           "DISCID=0c000603\nDTITLE=Sigur Svensson / Tonar från\\nKöln\n"
                           "DYEAR=1999\nTTITLE0=Ett\\tTvå\nTTITLE1=Klocka\x07\n"
                           "TTITLE1= och mer\nTTITLE2=日本語\nEXTD=\nPLAYORDER=\n";
// Tracks whose title holds " / " carry their own artist; the one without takes the artist from the
// disc title, as the choice test expects.
const char* const kOther = "DISCID=0c000603\nDTITLE=Various / Samlingen\n"
                           "TTITLE0=Anna / A\nTTITLE1=B\nTTITLE2=Cy / C\n";
// The disc title is empty after the slash and only track 0 is given, so the look-up reports an
// unknown disc with empty titles for the other tracks.
const char* const kUntitled = "DISCID=0c000603\nDTITLE=Band / \nTTITLE0=x\n";

// Every service failure message is this text followed by a reason; the tests compare whole
// strings, including the CR LF line breaks.
const QString kServiceError =
    QStringLiteral("An error occurred while attempting to download CD information. Please try "
                   "again later.\r\n\r\nError description:\r\n");

// Collects what one Lookup call fills in; Found is its return value.
struct Answer {
    bool Found = false;
    QString DiscTitle;
    QStringList Titles, Artists, Years;
};

// Each test runs against a loopback CDDB server written into settings under its own XDG home, with
// the three-tone image as the CD drive before the player is made, so the player has a CD device
// id.
class CDDB2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server.Listening());
        Server.UseForSettings(QStringLiteral("anna@example.org"));
        SetCdImageFileName(Image->Cue);
        Player = std::make_unique<TPlayer>(nullptr);
        ASSERT_NE(Player->GetCDDeviceID(), 0);
        Client = MakeClient();
    }
    // Undoes SetUp in reverse order. The door is closed again because several tests open it and
    // the image is shared by all tests.
    void TearDown() override {
        Client.reset();
        Player.reset();
        CdDrive(Image->Cue).CloseDoor();
        ResetCdImageFileName();
    }
    // A client set up as the main window does it.
    std::unique_ptr<TCDDB2> MakeClient() {
        auto client = std::make_unique<TCDDB2>();
        client->AppName = QStringLiteral("Tavelin");
        client->SetClientID(QStringLiteral("1234567"));
        client->SetClientKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
        client->SetVersion(QStringLiteral("5.0"));
        client->SetOption(0);
        client->SetDeviceID(Player->GetCDDeviceID());
        client->OnChange = [this](QObject*) { ++Changes; };
        return client;
    }
    // Without a client the fixture's own client is used, so a second client can share the helper.
    Answer Lookup(bool online, TCDDB2* client = nullptr) {
        Answer answer;
        answer.Found =
            (client ? client : Client.get())
                ->Lookup(&answer.Titles, &answer.Artists, &answer.Years, answer.DiscTitle, online);
        return answer;
    }
    // Loads, changes and saves the options, so settings other than the timeout keep their values.
    void SetServerTimeout(int seconds) {
        CddbOptions options = LoadCddbOptions();
        options.TimeoutSeconds = seconds;
        SaveCddbOptions(options);
    }

    // Declared first, so it exists before the server writes its settings and is destroyed last.
    tavtest::ScopedXdgHome Home;
    CddbTestServer Server;
    // Points at the shared image and does not own it.
    const tavtest::CdImage* Image = &tavtest::ThreeToneDisc();
    std::unique_ptr<TPlayer> Player;
    std::unique_ptr<TCDDB2> Client;
    int Changes = 0;
};

TEST_F(CDDB2Test, WithoutControlEveryOperationDoesNothing) {
    // Two factories throw the exceptions that mean the control cannot be created, and the third is
    // empty; each must leave a client whose every call does nothing.
    for (const auto& missing : {TCDDB2::TControlFactory([]() -> std::unique_ptr<CddbControl> {
                                    throw EOleSysError(QStringLiteral("not installed"));
                                }),
                                TCDDB2::TControlFactory([]() -> std::unique_ptr<CddbControl> {
                                    throw EOleException(QStringLiteral("broken"));
                                }),
                                TCDDB2::TControlFactory()}) {
        TCDDB2 client(missing);
        EXPECT_TRUE(client.IsControlMissing());
        client.SetClientID(QStringLiteral("1234567"));
        client.SetDeviceID(Player->GetCDDeviceID());
        Answer answer;
        // Null lists are accepted, and the title is still set to the not-found text.
        EXPECT_FALSE(client.Lookup(&answer.Titles, nullptr, nullptr, answer.DiscTitle, true));
        EXPECT_EQ(answer.DiscTitle, QStringLiteral("Not found"));
        EXPECT_FALSE(client.IsRegistered(true));
        EXPECT_FALSE(client.IsRegisteredQuiet());
        const QStringList titles{QStringLiteral("x")};
        client.SetTrackTitles(&titles, QStringLiteral("x"));
        client.SubmitDisc();
        client.ShowDiscInfo(true);
        client.ShowOptions();
        client.ShowRegistration();
        client.ShowAbout();
        client.ShowStatus();
        client.CheckForUpdate();
        client.FlushCache();
        client.Reload();
        EXPECT_EQ(client.Disc, nullptr);
    }
    // No operation above reached the server.
    EXPECT_TRUE(Server.Requests().empty());
    // Only the two exception types above are taken as a missing control; any other one leaves the
    // constructor.
    EXPECT_THROW(TCDDB2([]() -> std::unique_ptr<CddbControl> { throw std::runtime_error("x"); }),
                 std::runtime_error)
        << "other failures reach the caller";
}

TEST_F(CDDB2Test, TheIdentityGoesToTheControlOnceItIsComplete) {
    TCDDB2 client;
    ASSERT_FALSE(client.IsControlMissing());
    // The host's order: the device id comes last.
    client.SetClientID(QStringLiteral("1234567"));
    client.SetClientKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
    client.SetVersion(QStringLiteral("5.0"));
    client.SetOption(0);
    // All values but the device id are set, so nothing has reached the control yet.
    EXPECT_TRUE(client.Control->ClientId().isEmpty());
    client.SetDeviceID(0); // no CD drive: 0, not -1, so the identity still goes
    EXPECT_EQ(client.Control->ClientId(), QStringLiteral("1234567"));
    EXPECT_TRUE(client.Control->HasClientKey());
    // Once the identity has been sent, each later setter is passed on at once.
    client.SetVersion(QStringLiteral("5.1"));
    EXPECT_EQ(client.Control->ClientVersion(), QStringLiteral("5.1")) << "sent again afterwards";

    // Another order: the identity goes when the last missing value, the option, arrives.
    TCDDB2 other;
    other.SetDeviceID(Player->GetCDDeviceID());
    other.SetVersion(QStringLiteral("5.0"));
    other.SetClientKey(QStringLiteral("0123456789abcdef0123456789abcdef"));
    other.SetClientID(QStringLiteral("1234567"));
    EXPECT_TRUE(other.Control->ClientId().isEmpty());
    other.SetOption(0);
    EXPECT_EQ(other.Control->ClientId(), QStringLiteral("1234567"));
}

TEST_F(CDDB2Test, AnOnlineLookupReturnsTheDiscWithoutControlCharacters) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    const Answer answer = Lookup(true);
    ASSERT_TRUE(answer.Found);
    // The escaped newline becomes a space and the artist before " / " is split off.
    EXPECT_EQ(answer.DiscTitle, QStringLiteral("Tonar från Köln"));
    // The escaped tab becomes a space, the raw control character is dropped and the second TTITLE1
    // line is appended to the first.
    EXPECT_EQ(answer.Titles,
              (QStringList{QStringLiteral("Ett Två"), QStringLiteral("Klocka och mer"),
                           QStringLiteral("日本語")}));
    // The disc artist and year are repeated for each of the three tracks.
    EXPECT_EQ(answer.Artists, QStringList(3, QStringLiteral("Sigur Svensson")));
    EXPECT_EQ(answer.Years, QStringList(3, QStringLiteral("1999")));
    // One query only, built from the image's three frame offsets and disc length in seconds.
    ASSERT_EQ(Server.Commands(QStringLiteral("cddb query")).size(), 1u);
    EXPECT_EQ(Server.Commands(QStringLiteral("cddb query")).front().Command(),
              QStringLiteral("cddb query 0c000603 3 150 300 480 8"));

    // Lists may be left out.
    QString title;
    // Offline, the disc found online a moment ago answers from the cache.
    EXPECT_TRUE(Client->Lookup(nullptr, nullptr, nullptr, title, false));
    EXPECT_EQ(title, QStringLiteral("Tonar från Köln"));
}

TEST_F(CDDB2Test, SeveralMatchesLetTheUserChooseAndACancelFindsNothing) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    Server.AddRecord(QStringLiteral("misc"), kDiscId, QString::fromUtf8(kOther));
    {
        DialogAnswerer choose({[](QDialog& dialog) {
            // Row 1 is the second match, the record with the various-artists title, as the
            // expected answer shows.
            DialogChild<QListWidget>(dialog, "matches")->setCurrentRow(1);
            dialog.accept();
        }});
        const Answer answer = Lookup(true);
        ASSERT_TRUE(answer.Found);
        EXPECT_EQ(answer.DiscTitle, QStringLiteral("Samlingen"));
        EXPECT_EQ(answer.Titles,
                  (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        EXPECT_EQ(answer.Artists, (QStringList{QStringLiteral("Anna"), QStringLiteral("Various"),
                                               QStringLiteral("Cy")}));
    }
    // Remembered so that the cancelled choice below can be shown to keep it.
    const CddbDiscRef chosen = Client->Disc;
    {
        DialogAnswerer cancel({[](QDialog& dialog) { dialog.reject(); }});
        const Answer answer = Lookup(true);
        // A cancelled choice returns nothing, with empty lists.
        EXPECT_FALSE(answer.Found);
        EXPECT_EQ(answer.DiscTitle, QStringLiteral("Not found"));
        EXPECT_TRUE(answer.Titles.isEmpty());
    }
    EXPECT_EQ(Client->Disc, chosen) << "a cancelled choice keeps the disc";
    EXPECT_EQ(Lookup(false).DiscTitle, QStringLiteral("Samlingen"));
}

TEST_F(CDDB2Test, AnUnknownDiscCanBeEnteredAndSubmitted) {
    // The host re-reads the disc when the user changed it.
    Answer reread;
    // The callback runs Lookup itself, so a look-up from inside OnChange must work.
    Client->OnChange = [&](QObject*) {
        ++Changes;
        reread = Lookup(false);
    };
    {
        DialogAnswerer enter({[](QDialog& dialog) {
            // For an unknown disc the entry dialog can be edited, unlike the view dialog below.
            EXPECT_FALSE(DialogChild<QLineEdit>(dialog, "title")->isReadOnly());
            DialogChild<QLineEdit>(dialog, "artist")->setText(QStringLiteral("Toner"));
            DialogChild<QLineEdit>(dialog, "title")->setText(QStringLiteral("Tre toner"));
            auto* tracks = DialogChild<QTableWidget>(dialog, "tracks");
            // Column 2 of the tracks table holds the track titles.
            for (int row = 0; row < tracks->rowCount(); ++row)
                tracks->item(row, 2)->setText(QStringLiteral("Ton %1").arg(row + 1));
            dialog.accept();
        }});
        const Answer answer = Lookup(true);
        EXPECT_FALSE(answer.Found) << "the look-up itself found nothing";
        EXPECT_EQ(answer.DiscTitle, QStringLiteral("Not found"));
    }
    // Accepting the entry fired OnChange exactly once, and the nested look-up saw the entered
    // disc.
    EXPECT_EQ(Changes, 1);
    ASSERT_TRUE(reread.Found);
    EXPECT_EQ(reread.DiscTitle, QStringLiteral("Tre toner"));
    EXPECT_EQ(reread.Titles, (QStringList{QStringLiteral("Ton 1"), QStringLiteral("Ton 2"),
                                          QStringLiteral("Ton 3")}));

    // Cancelling the entry leaves the empty record, which the list's names fill for a submission.
    {
        DialogAnswerer cancel({[](QDialog& dialog) { dialog.reject(); }});
        // A cancelled entry fires no change.
        EXPECT_FALSE(Lookup(true).Found);
    }
    EXPECT_EQ(Changes, 1);
    const QStringList names{QStringLiteral("Ett"), QStringLiteral("Två"), QStringLiteral("Tre"),
                            QStringLiteral("Fyra")};
    // Four names for a three-track disc: the fourth must not be submitted.
    Client->SetTrackTitles(&names, QStringLiteral("Skivan"));
    Client->SubmitDisc();
    // Only the POST requests are the submission; the other requests are look-ups.
    const std::vector<CddbTestServer::Request> posts = [&] {
        std::vector<CddbTestServer::Request> found;
        for (const auto& request : Server.Requests())
            if (request.Method == "POST") found.push_back(request);
        return found;
    }();
    ASSERT_EQ(posts.size(), 1u);
    const QStringList body = QString::fromUtf8(posts[0].Body).split(u'\n');
    for (const char* line :
         {"DISCID=0c000603", "DTITLE=Skivan", "TTITLE0=Ett", "TTITLE1=Två", "TTITLE2=Tre"})
        EXPECT_TRUE(body.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(body.filter(QStringLiteral("TTITLE3")).isEmpty()) << "titles beyond the disc";
    // The submission is sent under the misc category.
    EXPECT_EQ(posts[0].Headers.value("category"), "misc");
}

TEST_F(CDDB2Test, OfflineOnlyTheRecordOfTheDiscInTheDriveAnswers) {
    // A fresh home has an empty cache, so an offline look-up finds nothing.
    Answer answer = Lookup(false);
    EXPECT_FALSE(answer.Found);
    EXPECT_EQ(answer.DiscTitle, QStringLiteral("Not found"));

    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    ASSERT_TRUE(Lookup(true).Found);
    // With the door open the cached record is not given, because offline only the disc in the
    // drive answers.
    CdDrive(Image->Cue).OpenDoor();
    EXPECT_FALSE(Lookup(false).Found) << "the disc left the drive";
    const QStringList names{QStringLiteral("Other")};
    Client->SetTrackTitles(&names, QStringLiteral("Other disc"));
    // With no disc in the drive the titles are not written into the cached record, which still
    // holds the raw title with its newline; only Lookup's answer is cleaned.
    EXPECT_EQ(Client->Disc->Title, QStringLiteral("Tonar från\nKöln")) << "not written into";
    CdDrive(Image->Cue).CloseDoor();
    EXPECT_TRUE(Lookup(false).Found);

    // The next run finds the disc in the cache at its first registration check.
    const size_t requests = Server.Requests().size();
    // A second client shares the same XDG home and so the same cache.
    std::unique_ptr<TCDDB2> next = MakeClient();
    answer = Lookup(false, next.get());
    ASSERT_TRUE(answer.Found);
    EXPECT_EQ(answer.Titles.value(2), QStringLiteral("日本語"));
    EXPECT_EQ(Server.Requests().size(), requests) << "nothing went on line";

    // After flushing the cache and reloading, the client holds no disc and offline finds nothing.
    next->FlushCache();
    next->Reload();
    EXPECT_EQ(next->Disc, nullptr);
    EXPECT_FALSE(Lookup(false, next.get()).Found);
}

TEST_F(CDDB2Test, ADiscWithoutTitleIsAnUnknownDisc) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kUntitled));
    const Answer answer = Lookup(true);
    ASSERT_TRUE(answer.Found);
    // An empty title after the artist counts as an unknown disc, though the record was found.
    EXPECT_EQ(answer.DiscTitle, QStringLiteral("Unknown Disc"));
    // Titles the record leaves out come back empty, filling up to the disc's three tracks.
    EXPECT_EQ(answer.Titles, (QStringList{QStringLiteral("x"), QString(), QString()}));
}

TEST_F(CDDB2Test, NetworkFailuresAndTimeOutsShowTheServiceError) {
    Server.SetBehaviour(CddbTestServer::Behaviour::HttpError);
    {
        MessageBoxRecorder boxes;
        const Answer answer = Lookup(true);
        EXPECT_FALSE(answer.Found);
        EXPECT_EQ(answer.DiscTitle, QStringLiteral("Not found"));
        // The reason names the HTTP status the server gave.
        EXPECT_EQ(
            boxes.Texts(),
            QStringList(
                kServiceError +
                QStringLiteral("The CD-database server answered HTTP 500 Internal Server Error.")));
    }
    // A one-second timeout keeps the silent-server case short, and the message quotes that
    // configured number.
    SetServerTimeout(1);
    Server.SetBehaviour(CddbTestServer::Behaviour::Silent);
    MessageBoxRecorder boxes;
    EXPECT_FALSE(Lookup(true).Found);
    EXPECT_EQ(boxes.Texts(),
              QStringList(kServiceError + QStringLiteral("The CD-database server did not answer "
                                                         "within 1 second(s).")));
}

TEST_F(CDDB2Test, TheClientTellsItsHostToSignUp) {
    SaveCddbUserInfo({});
    UserHostRecorder host;
    // With a user host set, the registration text goes to the host instead of a message box.
    Client->SetUserHost(&host);
    DialogAnswerer refuse({[](QDialog& dialog) { dialog.reject(); }});
    MessageBoxRecorder boxes;
    EXPECT_FALSE(Lookup(true).Found);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(host.Texts(),
              QStringList(QStringLiteral("You must register with CDDB to use this feature.")));
}

TEST_F(CDDB2Test, AnUnregisteredUserIsAskedToSignUp) {
    SaveCddbUserInfo({});
    {
        DialogAnswerer refuse({[](QDialog& dialog) { dialog.reject(); }});
        MessageBoxRecorder boxes;
        EXPECT_FALSE(Lookup(true).Found);
        EXPECT_EQ(boxes.Texts(),
                  QStringList(QStringLiteral("You must register with CDDB to use this feature.")));
    }
    {
        DialogAnswerer refuse({[](QDialog& dialog) { dialog.reject(); }});
        Client->ShowRegistration(); // no message: only the sign-up
    }
    // Neither the refused sign-up nor the message contacted the server.
    EXPECT_TRUE(Server.Requests().empty());
    {
        // ShowRegistration shows two dialogs in turn here; the second opens with the address
        // accepted in the first, and the address saved is the one from the last.
        DialogAnswerer signUp(
            {[](QDialog& dialog) {
                 DialogChild<QLineEdit>(dialog, "email")->setText(QStringLiteral("bo@example.org"));
                 dialog.accept();
             },
             [](QDialog& dialog) {
                 EXPECT_EQ(DialogChild<QLineEdit>(dialog, "email")->text(),
                           QStringLiteral("bo@example.org"));
                 DialogChild<QLineEdit>(dialog, "email")->setText(QStringLiteral("cy@example.org"));
                 dialog.accept();
             }});
        Client->ShowRegistration();
        EXPECT_EQ(signUp.Left(), 0);
    }
    EXPECT_EQ(LoadCddbUserInfo().Email, QStringLiteral("cy@example.org"));
    EXPECT_TRUE(Client->IsRegisteredQuiet());
}

TEST_F(CDDB2Test, StatusUpdateCheckAndTheControlsDialogs) {
    {
        MessageBoxRecorder boxes;
        Client->ShowStatus();
        ASSERT_EQ(boxes.Texts().size(), 1);
        // Only the start of the status text is checked; the rest comes from the test server.
        EXPECT_TRUE(boxes.Texts()[0].startsWith(
            QStringLiteral("This information was returned from the CDDB server:\r\nServer "
                           "status:\r\n    current proto: 6\r\n")));
    }
    {
        // A server that hangs up gives the connection message instead.
        Server.SetBehaviour(CddbTestServer::Behaviour::HangUp);
        MessageBoxRecorder boxes;
        Client->ShowStatus();
        EXPECT_EQ(boxes.Texts(), QStringList(QStringLiteral(
                                     "Cannot establish a connection with the CDDB server.")));
    }
    {
        MessageBoxRecorder boxes;
        Client->CheckForUpdate();
        EXPECT_EQ(boxes.Texts(),
                  QStringList(QStringLiteral("There is currently no upgrade available.")));
        // The update check only shows its message and does not end the application.
        EXPECT_FALSE(Application()->Terminated()) << "the program goes on";
    }
    DialogAnswerer dialogs(
        {[](QDialog& dialog) { dialog.reject(); }, [](QDialog& dialog) { dialog.reject(); }});
    Client->ShowAbout();
    Client->ShowOptions();
    // Both dialogs were shown, in call order, and are named by their object names.
    EXPECT_EQ(dialogs.Shown(),
              (QStringList{QStringLiteral("cddbAbout"), QStringLiteral("cddbOptions")}));
}

TEST_F(CDDB2Test, DiscInformationIsShownForTheDiscInTheDrive) {
    // No disc has been looked up yet, so no dialog may appear.
    Client->ShowDiscInfo(false); // no disc yet: nothing
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    ASSERT_TRUE(Lookup(true).Found);
    {
        DialogAnswerer view({[](QDialog& dialog) {
            // Opened without editing, the disc information is read-only and accepting it fires no
            // change.
            EXPECT_TRUE(DialogChild<QLineEdit>(dialog, "title")->isReadOnly());
            dialog.accept();
        }});
        Client->ShowDiscInfo(false);
        EXPECT_EQ(view.Left(), 0);
    }
    EXPECT_EQ(Changes, 0);
    {
        DialogAnswerer edit({[](QDialog& dialog) {
            DialogChild<QLineEdit>(dialog, "year")->setText(QStringLiteral("2000"));
            dialog.accept();
        }});
        Client->ShowDiscInfo(true);
    }
    // An accepted edit fires OnChange once, and the new year is kept in the cached record.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Lookup(false).Years.value(0), QStringLiteral("2000"));
    CdDrive(Image->Cue).OpenDoor();
    // With the door open the drive holds no disc, so no dialog appears.
    Client->ShowDiscInfo(true); // another disc (none) in the drive: nothing
}

} // namespace
