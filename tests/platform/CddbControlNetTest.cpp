// The CD-database control against a CDDB server on loopback: look-ups with one, several and no
// match, records read whole, submissions, the service's status, and every way the network can
// fail becoming the control's error.

#include "platform/app/SysUtils.h"
#include "platform/cddb/CddbControl.h"
#include "tests/support/CddbTestServer.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

using tavtest::CddbTestServer;
using tavtest::DialogAnswerer;
using tavtest::DialogChild;

namespace {

// Four frame numbers describe three tracks: the first three are the tracks' start offsets and the
// last is the disc's end. The query at 620 sends 8 as the length, which is 630 frames at 75 a
// second, 8.4, kept to whole seconds.
const QString kToc = QStringLiteral("150 300 480 630");
const QString kDiscId = QStringLiteral("0c000603");

// A full xmcd record for the disc. DTITLE and TTITLE1 each run over two lines, and the control
// must join the pieces with nothing between them, so "Tonar fr" and "ån Köln" become "Tonar från
// Köln". The text before " / " becomes the artist. "# Revision: 3" is read into Revision.
const char* const kTonar = "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t300\n#\t480\n#\n"
                           "# Disc length: 8 seconds\n#\n# Revision: 3\n#\n"
                           "DISCID=0c000603\n"
                           "DTITLE=Sigur Svensson / Tonar fr\nDTITLE=ån Köln\n"
                           "DYEAR=1999\nDGENRE=Ambient\n"
                           "TTITLE0=Ett\nTTITLE1=Två, som fortsätter\nTTITLE1= på nästa rad\n"
                           "TTITLE2=日本語\nEXTD=\nEXTT0=\nEXTT1=\nEXTT2=\nPLAYORDER=\n";
// A second, shorter record for the same disc ID in another category. It has no header comments, so
// the look-up sees two matches and must let the user choose.
const char* const kOther = "DISCID=0c000603\nDTITLE=Other Band / Other Disc\n"
                           "TTITLE0=A\nTTITLE1=B\nTTITLE2=C\n";

// Members are built in the order they are declared and destroyed in reverse. Home therefore exists
// before the server and control that use the settings, and it outlives them.
class CddbControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before its body runs, so no test talks to a server
        // that failed to bind.
        ASSERT_TRUE(Server.Listening());
        // The settings point at the loopback server with this address. The address comes back
        // split at '@' in the hello parameter (622) and whole in the user-email header (802).
        Server.UseForSettings(QStringLiteral("anna@example.org"));
        Control = CreateCddbControl();
        // The second argument is the client key. Test 625 checks that it never appears in any
        // header, path or body. "5.0" is the version seen in hello and in "Submitted via".
        Control->SetClientInfo(QStringLiteral("1234567"),
                               QStringLiteral("0123456789abcdef0123456789abcdef"),
                               QStringLiteral("5.0"), QStringLiteral("RegString"));
    }
    // Reads the whole options, changes only the timeout and writes them all back, so the other
    // fields keep their values.
    void SetTimeout(int seconds) {
        CddbOptions options = Control->GetOptions();
        options.TimeoutSeconds = seconds;
        Control->SetOptions(options);
    }
    // The description of the control's error for a look-up of kToc.
    QString LookupError() {
        // Returns the exception's text. If nothing is thrown, the test records a failure and
        // returns an empty string, so the caller's contains() check fails as well.
        try {
            Control->LookupMediaByToc(kToc, 0);
        } catch (const EOleException& e) {
            return e.Message();
        }
        ADD_FAILURE() << "the look-up did not fail";
        return QString();
    }

    tavtest::ScopedXdgHome Home;
    CddbTestServer Server;
    std::unique_ptr<CddbControl> Control;
};

TEST_F(CddbControlTest, OneMatchIsReadWholeAndKeptInTheCache) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    // One exact match leads to both the query and the read of that record. The result is MatchOne
    // and a full record.
    ASSERT_EQ(Control->LookupMediaByToc(kToc, 0), CddbControl::MatchOne);
    const CddbDiscRef disc = Control->GetMatchedDisc();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(disc->Full);
    EXPECT_EQ(disc->Artist, QStringLiteral("Sigur Svensson"));
    EXPECT_EQ(disc->Title, QStringLiteral("Tonar från Köln"));
    ASSERT_EQ(disc->TrackCount(), 3);
    EXPECT_EQ(disc->Tracks[1].Title, QStringLiteral("Två, som fortsätter på nästa rad"));
    EXPECT_EQ(disc->Tracks[2].Title, QStringLiteral("日本語"));
    // The record gives only offsets and seconds, so the control puts the asked-for TOC on it, with
    // the lead-out 630 included.
    EXPECT_EQ(disc->Toc.ToText(), kToc) << "the record stands for the disc asked about";
    EXPECT_EQ(disc->Revision, 3);

    // Commands() keeps the requests whose command starts with the given words. Exactly one query
    // must be sent.
    const std::vector<CddbTestServer::Request> queries =
        Server.Commands(QStringLiteral("cddb query"));
    ASSERT_EQ(queries.size(), 1u);
    const CddbTestServer::Request& query = queries.front();
    EXPECT_EQ(query.Method, "GET");
    EXPECT_EQ(query.Path, "/~cddb/cddb.cgi");
    EXPECT_EQ(query.Command(), QStringLiteral("cddb query 0c000603 3 150 300 480 8"));
    EXPECT_EQ(query.Query.value(QStringLiteral("proto")), QStringLiteral("6"));
    EXPECT_EQ(query.Query.value(QStringLiteral("hello")),
              QStringLiteral("anna example.org Tavelin 5.0"));
    // The read names the category and disc ID that the query returned.
    EXPECT_EQ(Server.Commands(QStringLiteral("cddb read rock 0c000603")).size(), 1u);
    for (const auto& request : Server.Requests()) {
        EXPECT_FALSE(request.Headers.contains("x-client-key"));
        EXPECT_FALSE(QString::fromUtf8(request.Path + request.Body)
                         .contains(QStringLiteral("0123456789abcdef")))
            << "the client key goes nowhere";
    }

    // The cache is keyed by the TOC. Changing one offset from 480 to 481 at 637 finds nothing.
    const CddbDiscRef cached = Control->GetDiscFromCache(kToc, 0, 0);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Title, disc->Title);
    EXPECT_EQ(cached->Tracks[1].Title, disc->Tracks[1].Title);
    EXPECT_EQ(cached->Category, QStringLiteral("rock"));
    EXPECT_EQ(Control->GetDiscFromCache(QStringLiteral("150 300 481 630"), 0, 0), nullptr);

    Control->FlushCache(CddbControl::FlushAll);
    EXPECT_EQ(Control->GetDiscFromCache(kToc, 0, 0), nullptr);
}

TEST_F(CddbControlTest, TheClientOptionCanKeepLookedUpDiscsOutOfTheCache) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    CddbOptions options = Control->GetOptions();
    // A ClientOption of 1 keeps this session's looked-up discs out of the cache. The value lives
    // only on the control: LoadCddbOptions at 650 still gives 0.
    options.ClientOption = 1;
    Control->SetOptions(options);
    ASSERT_EQ(Control->LookupMediaByToc(kToc, 0), CddbControl::MatchOne);
    EXPECT_EQ(Control->GetDiscFromCache(kToc, 0, 0), nullptr);
    EXPECT_EQ(LoadCddbOptions().ClientOption, 0) << "the byte is not stored";
}

TEST_F(CddbControlTest, SeveralMatchesAreChosenAmongAndReadWhenChosen) {
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    Server.AddRecord(QStringLiteral("misc"), kDiscId, QString::fromUtf8(kOther));
    // With two exact matches, the control returns only query lines. Neither entry is Full, and no
    // read command is sent until one is chosen.
    ASSERT_EQ(Control->LookupMediaByToc(kToc, 0), CddbControl::MatchSeveral);
    const std::vector<CddbDiscRef> matches = Control->GetMatchList();
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_FALSE(matches[1]->Full);
    EXPECT_EQ(matches[1]->Title, QStringLiteral("Other Disc"));
    EXPECT_TRUE(Server.Commands(QStringLiteral("cddb read")).empty()) << "nothing read yet";

    QStringList offered;
    {
        // The handler copies every offered line, then picks the second row and accepts.
        DialogAnswerer answer({[&](QDialog& dialog) {
            auto* list = DialogChild<QListWidget>(dialog, "matches");
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            list->setCurrentRow(1);
            dialog.accept();
        }});
        const CddbDiscRef chosen = Control->ChooseDisc(matches);
        ASSERT_EQ(chosen, matches[1]);
        const CddbDiscRef full = Control->GetFullDiscInfo(chosen, 0);
        ASSERT_NE(full, nullptr);
        EXPECT_TRUE(full->Full);
        EXPECT_EQ(full->Tracks[2].Title, QStringLiteral("C"));
        // A record that is already full comes back as the same pointer, and no read is sent. This
        // is why 682 counts exactly one read.
        EXPECT_EQ(Control->GetFullDiscInfo(full, 0), full) << "a whole record is not read again";
    }
    // Each line reads "artist / title", two spaces, then the category in brackets.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Sigur Svensson / Tonar från Köln  (rock)"),
                                    QStringLiteral("Other Band / Other Disc  (misc)")}));
    EXPECT_EQ(Server.Commands(QStringLiteral("cddb read misc 0c000603")).size(), 1u);

    // A rejected choice dialog gives nullptr and no exception.
    DialogAnswerer cancel({[](QDialog& dialog) { dialog.reject(); }});
    EXPECT_EQ(Control->ChooseDisc(matches), nullptr);
}

TEST_F(CddbControlTest, CloseMatchesAndNoMatch) {
    Server.AddRecord(QStringLiteral("misc"), QStringLiteral("0c000604"), QString::fromUtf8(kOther));
    Server.AddCloseMatch(kDiscId, QStringLiteral("misc"), QStringLiteral("0c000604"));
    // A close-match line whose category holds path characters must be dropped, leaving one of the
    // two lines.
    Server.AddCloseMatch(kDiscId, QStringLiteral("../../x"), QStringLiteral("0c000604"));
    ASSERT_EQ(Control->LookupMediaByToc(kToc, 0), CddbControl::MatchSeveral)
        << "a single close match still asks the user";
    ASSERT_EQ(Control->GetMatchList().size(), 1u) << "the line with a bad category is dropped";
    EXPECT_EQ(Control->GetMatchList()[0]->DiscId, QStringLiteral("0c000604"));

    // An unknown TOC gives MatchNone with StatusNotFound and no match list. It still gives a blank
    // record, with one track for each of the first three numbers, so the user can fill it in.
    ASSERT_EQ(Control->LookupMediaByToc(QStringLiteral("150 20000 40000 60000"), 0),
              CddbControl::MatchNone);
    EXPECT_EQ(Control->GetLastStatus(), CddbControl::StatusNotFound);
    EXPECT_TRUE(Control->GetMatchList().empty());
    const CddbDiscRef blank = Control->GetMatchedDisc();
    ASSERT_NE(blank, nullptr) << "an empty record the user may fill in";
    EXPECT_EQ(blank->TrackCount(), 3);
    EXPECT_EQ(blank->Toc.ToText(), QStringLiteral("150 20000 40000 60000"));
    EXPECT_TRUE(blank->Title.isEmpty());
}

TEST_F(CddbControlTest, FailuresOfTheServiceBecomeTheControlsError) {
    struct Case {
        CddbTestServer::Behaviour behaviour;
        const char* fragment;
    };
    // Each way the server can misbehave maps to its own wording in the exception. A hang-up and a
    // connection that cannot be made (738) share "could not be reached".
    for (const Case& c : {Case{CddbTestServer::Behaviour::HttpError, "HTTP 500"},
                          Case{CddbTestServer::Behaviour::HangUp, "could not be reached"},
                          Case{CddbTestServer::Behaviour::NotCddb, "not a CD database answer"},
                          Case{CddbTestServer::Behaviour::Redirect, "HTTP 302"}}) {
        Server.SetBehaviour(c.behaviour);
        const QString error = LookupError();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.fragment)))
            << c.fragment << ": " << error.toStdString();
    }
    // Every request, the 302 included, went to the query path: the Location of a redirect is never
    // fetched.
    for (const auto& request : Server.Requests())
        EXPECT_EQ(request.Path, "/~cddb/cddb.cgi") << "a redirect is never followed";

    Server.SetBehaviour(CddbTestServer::Behaviour::Answer);
    // A record with no DTITLE line is an error after the read, not an empty match.
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QStringLiteral("garbage only\n"));
    EXPECT_TRUE(LookupError().contains(QStringLiteral("no disc title")));
}

TEST_F(CddbControlTest, AServerThatIsGoneOrSilentEndsInAnError) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the listener right away leaves a port where
    // nobody answers.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    CddbOptions options = Control->GetOptions();
    options.ServerAddress = QStringLiteral("http://127.0.0.1:%1/~cddb/cddb.cgi").arg(port);
    Control->SetOptions(options);
    EXPECT_TRUE(LookupError().contains(QStringLiteral("could not be reached")));

    // Only http and https addresses are accepted. An ftp address fails before any connection is
    // tried.
    options.ServerAddress = QStringLiteral("ftp://127.0.0.1/cddb.cgi");
    Control->SetOptions(options);
    EXPECT_TRUE(LookupError().contains(QStringLiteral("not valid")));

    options.ServerAddress = Server.QueryAddress();
    options.TimeoutSeconds = 1;
    Control->SetOptions(options);
    Server.SetBehaviour(CddbTestServer::Behaviour::Silent);
    // The whole message is compared, so the timeout of 1 must appear in it as written.
    EXPECT_EQ(LookupError(),
              QStringLiteral("The CD-database server did not answer within 1 second(s)."));
    // An empty TOC describes no disc and throws before any request.
    EXPECT_THROW(Control->LookupMediaByToc(QString(), 0), EOleException) << "no disc";
}

TEST_F(CddbControlTest, TheEventLoopRunsWhileARequestWaitsAndASecondRequestIsRefused) {
    SetTimeout(1);
    Server.SetBehaviour(CddbTestServer::Behaviour::Silent);
    QString second;
    // The timer fires every 50 ms. Its second tick, about 100 ms in, falls inside the one-second
    // wait of the silent look-up.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks != 2) return;
        // The nested status request comes while the look-up is still open, so it must be refused
        // with "busy" rather than start a second request.
        try {
            Control->GetServiceStatus();
        } catch (const EOleException& e) {
            second = e.Message();
        }
    });
    timer.start();
    EXPECT_FALSE(LookupError().isEmpty());
    // At least two ticks show that the wait kept the Qt event loop running instead of blocking it.
    EXPECT_GE(ticks, 2) << "the timer ran while the request waited";
    EXPECT_TRUE(second.contains(QStringLiteral("busy"))) << second.toStdString();
}

TEST_F(CddbControlTest, GreetingWordsCannotAddParameters) {
    // '&' and '+' in the user part must be percent-encoded in the URL. The server then decodes
    // hello exactly as given, and the only proto is the control's own 6.
    SaveCddbUserInfo({QStringLiteral("a&proto=1+b@example.org")});
    Server.AddRecord(QStringLiteral("rock"), kDiscId, QString::fromUtf8(kTonar));
    ASSERT_EQ(Control->LookupMediaByToc(kToc, 0), CddbControl::MatchOne);
    const CddbTestServer::Request query = Server.Commands(QStringLiteral("cddb query")).front();
    EXPECT_EQ(query.Query.value(QStringLiteral("hello")),
              QStringLiteral("a&proto=1+b example.org Tavelin 5.0"));
    EXPECT_EQ(query.Query.value(QStringLiteral("proto")), QStringLiteral("6"));
}

TEST_F(CddbControlTest, ASubmissionCarriesTheProtocolsHeadersAndRecord) {
    // A fresh record from the TOC has one track for each start offset, three here, and revision 0.
    const CddbDiscRef disc = NewCddbDisc(*CddbToc::FromText(kToc));
    disc->Artist = QStringLiteral("Sigur Svensson");
    disc->Title = QStringLiteral("Tonar från Köln");
    disc->Category = QStringLiteral("rock");
    disc->Year = QStringLiteral("1999");
    disc->Tracks[0].Title = QStringLiteral("Ett");
    disc->Tracks[1].Title = QStringLiteral("Två");
    disc->Tracks[2].Title = QStringLiteral("日本語");
    Control->SubmitDisc(disc, 0);
    // Submitting the same record twice raises its revision. The first body carries 0 and the
    // second carries 1 (813).
    Control->SubmitDisc(disc, 0);

    ASSERT_EQ(Server.Requests().size(), 2u);
    const CddbTestServer::Request& first = Server.Requests()[0];
    EXPECT_EQ(first.Method, "POST");
    EXPECT_EQ(first.Path, "/~cddb/submit.cgi");
    EXPECT_EQ(first.Headers.value("category"), "rock");
    EXPECT_EQ(first.Headers.value("discid"), "0c000603");
    EXPECT_EQ(first.Headers.value("user-email"), "anna@example.org");
    EXPECT_EQ(first.Headers.value("submit-mode"), "submit");
    EXPECT_EQ(first.Headers.value("charset"), "UTF-8");
    const QStringList body = QString::fromUtf8(first.Body).split(u'\n');
    EXPECT_EQ(body.first(), QStringLiteral("# xmcd"));
    for (const char* line :
         {"# Track frame offsets:", "#\t150", "#\t300", "#\t480", "# Disc length: 8 seconds",
          "# Revision: 0", "# Submitted via: Tavelin 5.0", "DISCID=0c000603",
          "DTITLE=Sigur Svensson / Tonar från Köln", "DYEAR=1999", "TTITLE0=Ett", "TTITLE1=Två",
          "TTITLE2=日本語", "EXTD=", "EXTT2=", "PLAYORDER="})
        EXPECT_TRUE(body.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(
        QString::fromUtf8(Server.Requests()[1].Body).contains(QStringLiteral("# Revision: 1")))
        << "a new submission of the same record is its next revision";
    EXPECT_NE(Control->GetDiscFromCache(kToc, 0, 0), nullptr) << "what was submitted is kept";

    CddbOptions options = Control->GetOptions();
    options.TestSubmissions = true;
    Control->SetOptions(options);
    // Test mode sends "submit-mode: test" and leaves Revision at 1, because a test is not counted
    // as filed.
    Control->SubmitDisc(disc, 0);
    EXPECT_EQ(Server.Requests()[2].Headers.value("submit-mode"), "test");
    EXPECT_EQ(disc->Revision, 1) << "a test submission is never filed";

    // A 5xx answer line from the submit script becomes the exception message.
    Server.SubmitAnswer = "501 Entry rejected: the disc title is missing.";
    try {
        Control->SubmitDisc(disc, 0);
        ADD_FAILURE() << "a refused submission must raise";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("501 Entry rejected")));
    }
    disc->Title.clear();
    // A record without a title is refused before sending. Only four requests exist: two
    // submissions, the test one and the refused one.
    EXPECT_THROW(Control->SubmitDisc(disc, 0), EOleException) << "a disc without title";
    EXPECT_EQ(Server.Requests().size(), 4u);
}

TEST_F(CddbControlTest, StatusReportsTheServersLines) {
    EXPECT_EQ(Control->GetServiceStatus().split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("    current proto: 6"));
    Server.SetBehaviour(CddbTestServer::Behaviour::HttpError);
    EXPECT_THROW(Control->GetServiceStatus(), EOleException);
}

TEST_F(CddbControlTest, RegistrationIsAnEmailAddressAskedForWhenMissing) {
    SaveCddbUserInfo({});
    // With false, a missing address just returns false and no dialog opens.
    EXPECT_FALSE(Control->IsRegistered(false));
    {
        DialogAnswerer answer({[](QDialog& dialog) { dialog.reject(); }});
        EXPECT_FALSE(Control->IsRegistered(true));
    }
    {
        DialogAnswerer answer({[](QDialog& dialog) {
            auto* email = DialogChild<QLineEdit>(dialog, "email");
            // accept() with a malformed address leaves the dialog open and not Accepted. The
            // handler can then enter a valid one and accept again in the same run.
            email->setText(QStringLiteral("not an address"));
            dialog.accept();
            EXPECT_NE(dialog.result(), QDialog::Accepted) << "a bad address is refused";
            email->setText(QStringLiteral("bo@example.org"));
            dialog.accept();
        }});
        EXPECT_TRUE(Control->IsRegistered(true));
    }
    EXPECT_TRUE(Control->IsRegistered(false));
    EXPECT_EQ(Control->GetUserInfo().Email, QStringLiteral("bo@example.org"));

    CddbUserInfo info = Control->GetUserInfo();
    DialogAnswerer answer({[](QDialog& dialog) {
        DialogChild<QLineEdit>(dialog, "email")->setText(QStringLiteral("cy@example.org"));
        dialog.accept();
    }});
    // ShowUserInfo edits the caller's copy only. SetUserInfo is the step that stores it, as
    // LoadCddbUserInfo shows.
    ASSERT_EQ(Control->ShowUserInfo(info, 0), CddbControl::UserInfoConfirmed);
    Control->SetUserInfo(info);
    EXPECT_EQ(LoadCddbUserInfo().Email, QStringLiteral("cy@example.org"));
}

TEST_F(CddbControlTest, OptionsAreEditedAndStored) {
    CddbOptions options = Control->GetOptions();
    {
        DialogAnswerer answer({[](QDialog& dialog) {
            // The dialog refuses a non-http scheme and stays open, so later edits happen in the
            // same dialog.
            DialogChild<QLineEdit>(dialog, "server")->setText(QStringLiteral("file:///etc/passwd"));
            dialog.accept();
            EXPECT_NE(dialog.result(), QDialog::Accepted) << "only http and https";
            DialogChild<QLineEdit>(dialog, "server")
                ->setText(QStringLiteral("https://cddb.example.org/~cddb/cddb.cgi"));
            DialogChild<QSpinBox>(dialog, "timeout")->setValue(7);
            // Index 2 of the proxy list is the manual proxy. Accepting is refused until proxyHost
            // has text.
            DialogChild<QComboBox>(dialog, "proxy")->setCurrentIndex(2);
            dialog.accept();
            EXPECT_NE(dialog.result(), QDialog::Accepted) << "a manual proxy needs a host";
            DialogChild<QLineEdit>(dialog, "proxyHost")
                ->setText(QStringLiteral("proxy.example.org"));
            DialogChild<QCheckBox>(dialog, "testSubmissions")->setChecked(true);
            dialog.accept();
        }});
        // An accepted options dialog returns 1 and stores all edited fields at once.
        ASSERT_EQ(Control->ShowOptions(options), 1);
    }
    const CddbOptions stored = LoadCddbOptions();
    EXPECT_EQ(stored.ServerAddress, QStringLiteral("https://cddb.example.org/~cddb/cddb.cgi"));
    EXPECT_EQ(stored.TimeoutSeconds, 7);
    EXPECT_EQ(stored.Proxy, TCddbProxy::Manual);
    EXPECT_EQ(stored.ProxyHost, QStringLiteral("proxy.example.org"));
    EXPECT_TRUE(stored.TestSubmissions);

    DialogAnswerer cancel({[](QDialog& dialog) {
        DialogChild<QSpinBox>(dialog, "timeout")->setValue(99);
        dialog.reject();
    }});
    // Cancelling returns 0 and stores nothing, so the timeout stays at 7, not 99.
    EXPECT_EQ(Control->ShowOptions(options), 0);
    EXPECT_EQ(LoadCddbOptions().TimeoutSeconds, 7);
}

TEST_F(CddbControlTest, TheDiscDialogEditsOnlyWhenAskedAndReportsChanges) {
    const CddbDiscRef disc = NewCddbDisc(*CddbToc::FromText(kToc));
    disc->Title = QStringLiteral("Old");
    {
        DialogAnswerer answer({[](QDialog& dialog) {
            EXPECT_TRUE(DialogChild<QLineEdit>(dialog, "title")->isReadOnly());
            dialog.accept();
        }});
        // Without DiscInfoEditable the fields are read-only, and even an accepted dialog reports
        // no change.
        EXPECT_EQ(Control->ShowDiscInfo(disc, 0), 0);
    }
    {
        DialogAnswerer answer({[](QDialog& dialog) { dialog.accept(); }});
        // Editable but untouched also gives 0. Only real edits count as a change.
        EXPECT_EQ(Control->ShowDiscInfo(disc, CddbControl::DiscInfoEditable), 0)
            << "nothing changed";
    }
    DialogAnswerer answer({[](QDialog& dialog) {
        DialogChild<QLineEdit>(dialog, "title")->setText(QStringLiteral("New"));
        DialogChild<QLineEdit>(dialog, "artist")->setText(QStringLiteral("Band"));
        auto* tracks = DialogChild<QTableWidget>(dialog, "tracks");
        EXPECT_EQ(tracks->rowCount(), 3);
        // Row 1 is the second track, from 300 to 480: 180 frames at 75 a second is 2.4 s, shown as
        // "0:02".
        EXPECT_EQ(tracks->item(1, 1)->text(), QStringLiteral("0:02"));
        tracks->item(1, 2)->setText(QStringLiteral("Song Two"));
        dialog.accept();
    }});
    // The edits are written into the same disc object, and the changed record goes into the cache.
    EXPECT_EQ(Control->ShowDiscInfo(disc, CddbControl::DiscInfoEditable), CddbControl::DiscChanged);
    EXPECT_EQ(disc->Title, QStringLiteral("New"));
    EXPECT_EQ(disc->Tracks[1].Title, QStringLiteral("Song Two"));
    const CddbDiscRef cached = Control->GetDiscFromCache(kToc, 0, 0);
    ASSERT_NE(cached, nullptr) << "the user's record is kept";
    EXPECT_EQ(cached->Tracks[1].Title, QStringLiteral("Song Two"));
}

TEST_F(CddbControlTest, TheAboutBoxNamesTheServerAndTheCache) {
    QString text;
    DialogAnswerer answer({[&](QDialog& dialog) {
        text = DialogChild<QLabel>(dialog, "text")->text();
        dialog.reject();
    }});
    Control->ShowAbout();
    // The About text must name the configured query address and the cache's folder, both taken
    // from the running control.
    EXPECT_TRUE(text.contains(Server.QueryAddress()));
    EXPECT_TRUE(text.contains(Control->Cache().Folder()));
}

} // namespace
