/*
 * Tests the don't-show-again boxes without showing any. BoxAnswerer installs a message-box handler
 * that records each request, answers a fixed result and sets the check box, and StoredDontShow
 * reads back the "DontShow" value the functions write. The cases run from SanitizeDSAIdent's key
 * text, through where state lands under each storage, to the exceptions for blank names and the
 * full MessageDlgDSA cycle. Tests that touch settings hold a tavtest::ScopedXdgHome for their
 * whole run.
 */
#include "base/DSAMsg.h"

#include "platform/app/SysUtils.h"
#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Storage used by most cases; a message's key is this storage, a backslash, then the message's
// sanitised identifier.
const QString kMsgBox = QStringLiteral("Software\\Orsvik\\Tavelin\\MsgBox");

// Holds CR LF breaks and apostrophes so that its key shows each becoming a blank:
// "feature.\r\nWhen" gives "feature   When".
const QString kSearchText = QStringLiteral(
    "Tavelin will now open the standard Windows Search feature.\r\nWhen you have found the files "
    "you're looking for, simply drag the items \r\nyou're interested in to an Tavelin Play List.");
// Long enough that its key is cut: 238 kept characters, one blank and a 16-character digest make
// the 255 characters of kFillOutIdent.
const QString kFillOutText = QStringLiteral(
    "Tavelin will go through your list and attempt to fill out the fields of any \r\nempty ID3 tag "
    "using the file name. Note that your MP3 files will be altered \r\nby this procedure, but only "
    "the ID3 part at the end of the file, thus your \r\nfiles will sound exactly the same. If you "
    "are unsure about any of this, you \r\nmay want to choose not to go through with "
    "this.\r\n\r\nWould you like to continue?");

// The search box's key: every character but letters and digits is a blank, the final "." gone.
const QString kSearchIdent = QStringLiteral(
    "Tavelin will now open the standard Windows Search feature   When you have found "
    "the files you re looking for  simply drag the items   you re interested in to "
    "an Tavelin Play List");
// The fill-out text gives almost 400 characters; its key keeps 238 of them and a digest.
const QString kFillOutIdent = QStringLiteral(
    "Tavelin will go through your list and attempt to fill out the fields of any   empty ID3 tag "
    "using the file name  Note that your MP3 files will be altered   by this procedure  but only "
    "the ID3 part at the end of the file  thus your   files dcc3902b0a8ac34d");

// One SanitizeDSAIdent input; keepPathChars is passed as the second argument.
struct SanitizeCase {
    const char* name;
    QString text;
    bool keepPathChars;
    QString expected;
};

// A handler that answers every box with Answer and ticks the check box as told.
class BoxAnswerer {
public:
    BoxAnswerer(int answer, bool tick) {
        // The previous handler is kept so that the destructor can put it back.
        FPrevious = SetMessageBoxHandler([this, answer, tick](const MessageBoxRequest& request) {
            Requests.push_back(request);
            // CheckBoxChecked may be null; then only the answer is given.
            if (request.CheckBoxChecked) *request.CheckBoxChecked = tick;
            return answer;
        });
    }
    ~BoxAnswerer() { SetMessageBoxHandler(FPrevious); }
    // Every request that reached the handler, in order; an empty list means no box was asked for.
    std::vector<MessageBoxRequest> Requests;

private:
    MessageBoxHandler FPrevious;
};

// Answers -1 when the key or its value is missing, so that a missing value can be told apart from
// a stored 0.
int StoredDontShow(const QString& key) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(QStringLiteral("DontShow")))
        return -1;
    return registry.ReadInteger(QStringLiteral("DontShow"));
}

} // namespace

TEST(DSAMsg, SanitizeDSAIdentKeepsLettersAndDigitsOnly) {
    // Non-alphanumerics at either end go entirely, and inside ones become one blank each: ", " in
    // "Hello, world" gives two blanks. With keepPathChars, backslash, dot and colon stay, but "/"
    // still becomes a blank.
    const SanitizeCase cases[] = {
        {"search box", kSearchText, false, kSearchIdent},
        {"fill-out box, shortened", kFillOutText, false, kFillOutIdent},
        {"punctuation at the ends is trimmed", QStringLiteral("  ...Hello, world!\t\r\n"), false,
         QStringLiteral("Hello  world")},
        {"letters beyond ASCII stay", QStringLiteral("Grüße, Øre & Ж2"), false,
         QStringLiteral("Grüße  Øre   Ж2")},
        {"path characters go without KeepPathChars", QStringLiteral("a.b:c\\d/e"), false,
         QStringLiteral("a b c d e")},
        {"path characters stay with KeepPathChars", QStringLiteral("Software\\My App.1:x/y"), true,
         QStringLiteral("Software\\My App.1:x y")},
        {"only punctuation is blank", QStringLiteral(".,;'\r\n"), false, QString()},
        {"exactly 255 characters stay", QString(255, u'x'), false, QString(255, u'x')},
        {"a long storage path is never shortened", QString(300, u'x'), true, QString(300, u'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeDSAIdent(c.text, c.keepPathChars), c.expected) << c.name;

    // Long identifiers that differ only beyond the kept part get different keys.
    const QString a = SanitizeDSAIdent(QString(300, u'x') + u'a', false);
    // Both are cut to 238 "x", a blank and a digest; only the digest tells them apart.
    const QString b = SanitizeDSAIdent(QString(300, u'x') + u'b', false);
    EXPECT_EQ(a.size(), 255);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QString(238, u'x') + u' '));
}

TEST(DSAMsg, StateIsKeptPerMessageUnderItsStorage) {
    tavtest::ScopedXdgHome home;
    struct StorageCase {
        const char* name;
        QString storage;
        QString ident;
        QString key; // where "DontShow" must land
    };
    // "DontShow" is the inverse of the state: SetDSAState false stores 1 and true stores 0. An
    // empty storage falls back to Software\Tavelin\DSADialogs.
    const StorageCase cases[] = {
        {"search box in the main window's storage", kMsgBox, kSearchText,
         kMsgBox + u'\\' + kSearchIdent},
        {"fill-out box, shortened key", kMsgBox, kFillOutText, kMsgBox + u'\\' + kFillOutIdent},
        {"trailing backslash is not doubled", kMsgBox + u'\\', QStringLiteral("Plain"),
         kMsgBox + QStringLiteral("\\Plain")},
        {"storage is sanitised with its path characters", QStringLiteral("Software\\A/B.c"),
         QStringLiteral("Id"), QStringLiteral("Software\\A B.c\\Id")},
        {"empty storage is the default storage", QString(), QStringLiteral("Other"),
         QStringLiteral("Software\\Tavelin\\DSADialogs\\Other")},
    };
    for (const auto& c : cases) {
        // Nothing is stored yet, so the state starts as true.
        EXPECT_TRUE(GetDSAState(c.storage, c.ident)) << c.name;
        SetDSAState(c.storage, c.ident, false);
        EXPECT_EQ(StoredDontShow(c.key), 1) << c.name;
        EXPECT_FALSE(GetDSAState(c.storage, c.ident)) << c.name;
        SetDSAState(c.storage, c.ident, true);
        EXPECT_EQ(StoredDontShow(c.key), 0) << c.name;
        EXPECT_TRUE(GetDSAState(c.storage, c.ident)) << c.name;
    }

    // A value that is not a number, or a key without the value, shows the box.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kMsgBox + QStringLiteral("\\Odd"), true));
        registry.WriteString(QStringLiteral("DontShow"), QStringLiteral("1"));
        // Creates the key with no value in it.
        ASSERT_TRUE(registry.OpenKey(kMsgBox + QStringLiteral("\\Empty"), true));
    }
    EXPECT_TRUE(GetDSAState(kMsgBox, QStringLiteral("Odd")));
    EXPECT_TRUE(GetDSAState(kMsgBox, QStringLiteral("Empty")));
}

TEST(DSAMsg, BlankIdentifierOrStorageRaises) {
    tavtest::ScopedXdgHome home;
    // Answers the Exception's message, or an empty string when the call does not throw.
    const auto message = [](auto&& call) -> QString {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    const QString getText = QStringLiteral("DSAIdentsGetState storage specifier blank");
    const QString setText = QStringLiteral("DSAIdentsSetState storage specifier blank");
    // Punctuation-only identifiers sanitise to nothing; Get and Set each raise with their own
    // text.
    EXPECT_EQ(message([] { GetDSAState(kMsgBox, QStringLiteral("?!")); }), getText);
    EXPECT_EQ(message([] { SetDSAState(kMsgBox, QStringLiteral(" . "), true); }), setText);
    // Even with path characters kept, "/" becomes a blank, so this storage is blank too.
    EXPECT_EQ(message([] { GetDSAState(QStringLiteral("//"), QStringLiteral("Id")); }), getText);
    // A message made of punctuation only raises before any box shows.
    BoxAnswerer boxes(mrOk, true);
    EXPECT_EQ(message([] { MessageDlgDSA(QStringLiteral("..."), mtInformation, mbOK, 0, mrOk); }),
              getText);
    EXPECT_TRUE(boxes.Requests.empty());
}

TEST(DSAMsg, TickedBoxIsNotShownAgainUntilTheStateSaysSo) {
    tavtest::ScopedXdgHome home;
    // DSADefaultStorage answers a reference; the old value is put back at the end.
    const QString saved = DSADefaultStorage();
    // MessageDlgDSA takes no storage, so its keys land under this one.
    DSADefaultStorage() = kMsgBox;

    // Search: information with OK; ticked and OK stores "DontShow" 1.
    {
        BoxAnswerer boxes(mrOk, true);
        EXPECT_EQ(MessageDlgDSA(kSearchText, mtInformation, mbOK, 0, mrOk), mrOk);
        ASSERT_EQ(boxes.Requests.size(), 1u);
        const MessageBoxRequest& box = boxes.Requests.front();
        EXPECT_EQ(box.Text, kSearchText);
        EXPECT_EQ(box.Type, mtInformation);
        EXPECT_EQ(box.Buttons, MsgDlgButtons(mbOK));
        EXPECT_EQ(box.CheckBoxCaption, QStringLiteral("&Don't show this message again"));
        EXPECT_EQ(box.CheckBoxName, QStringLiteral("__DSA_CheckBox"));
    }
    EXPECT_EQ(StoredDontShow(kMsgBox + u'\\' + kSearchIdent), 1);
    {
        // Cancel is never given: with the state stored, the call answers the default mrOk without
        // a box.
        BoxAnswerer boxes(mrCancel, false);
        EXPECT_EQ(MessageDlgDSA(kSearchText, mtInformation, mbOK, 0, mrOk), mrOk);
        EXPECT_TRUE(boxes.Requests.empty());
    }

    // Fill Out Empty Tags: confirmation, Yes and No; its long text is remembered too.
    {
        BoxAnswerer boxes(mrYes, true);
        EXPECT_EQ(MessageDlgDSA(kFillOutText, mtConfirmation, mbYes | mbNo, 0, mrYes), mrYes);
        EXPECT_EQ(boxes.Requests.size(), 1u);
    }
    EXPECT_EQ(StoredDontShow(kMsgBox + u'\\' + kFillOutIdent), 1);
    {
        // Likewise the default mrYes comes back, not the handler's No.
        BoxAnswerer boxes(mrNo, false);
        EXPECT_EQ(MessageDlgDSA(kFillOutText, mtConfirmation, mbYes | mbNo, 0, mrYes), mrYes);
        EXPECT_TRUE(boxes.Requests.empty());
    }

    // "DontShow" 0 shows the box again; an unticked showing stores 0 once more.
    SetDSAState(kMsgBox, kSearchText, true);
    {
        BoxAnswerer boxes(mrOk, false);
        EXPECT_EQ(MessageDlgDSA(kSearchText, mtInformation, mbOK, 0, mrOk), mrOk);
        EXPECT_EQ(boxes.Requests.size(), 1u);
    }
    // The result is 0 rather than -1 because the unticked showing wrote the value.
    EXPECT_EQ(StoredDontShow(kMsgBox + u'\\' + kSearchIdent), 0);

    // An own identifier and storage are used instead of the text.
    {
        BoxAnswerer boxes(mrNo, true);
        // The handler's No comes back because the box showed, and the tick is found under
        // Software\Elsewhere\Mine.
        EXPECT_EQ(MessageDlgDSAEx(kSearchText, mtWarning, mbYes | mbNo, 0,
                                  QStringLiteral("Software\\Elsewhere"), QStringLiteral("Mine"),
                                  mrYes),
                  mrNo);
    }
    EXPECT_EQ(StoredDontShow(QStringLiteral("Software\\Elsewhere\\Mine")), 1);
    DSADefaultStorage() = saved;
}
