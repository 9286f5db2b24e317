#pragma once
// The program's help: HTML topics compiled into the program, one per context number, shown in one
// non-modal help window, and short "What's This?" texts for the controls of the dialogs.
//
// Topics live under resources/help as "<number>.html" with a <title>; "contents.html" lists them.
// Links between topics stay in the window; http, https and mailto links go to the desktop through
// the link opener (the program's OpenURL); every other scheme (file:, javascript:, ...) does
// nothing. A number without a topic shows the contents.
//
// The window belongs to no dialog, except while a modal dialog is open: a modal dialog blocks every
// window outside itself, so help asked for then becomes a top-level child of that dialog and stays
// usable; when the dialog closes the window is set free again and stays where it was.
//
// What's This texts come from resources/help/whatsthis.txt, one control number per line:
// the number, a tab and the text (rich text).

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTextBrowser;
class QToolButton;

// Shows the topic of Context; the contents when there is none.
void HelpContext(int Context);
// Shows the contents with the cursor in the find field.
void HelpContents();

bool HasHelpTopic(int Context);
// Every topic's number, ascending.
QList<int> HelpTopicNumbers();
// The title of a topic; "" when there is none.
QString HelpTopicTitle(int Context);

// The What's This text of a control's help number; "" when it has none.
QString HelpWhatsThisText(int Context);
// Gives Control its help number and with it its What's This text (which the title bar's "?" and
// Shift+F1 show).
void SetHelpContext(QWidget* Control, int Context);
// The help number of Control or of the nearest parent that has one; 0 for none.
int GetHelpContext(const QWidget* Control);
// Pops up the What's This text of Control's help number at GlobalPos (a text that says there is no
// help when it has none).
void ShowWhatsThis(QWidget* Control, const QPoint& GlobalPos);

// How the help window opens web and mail addresses: (parent window, address).
using HelpLinkOpener = std::function<void(QWidget*, const QString&)>;
void SetHelpLinkOpener(HelpLinkOpener Opener);

// The help window. One exists at a time, made on first use.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The window, made when CreateIfMissing and there is none; nullptr otherwise.
    static HelpWindow* Instance(bool CreateIfMissing = true);

    void ShowTopic(int Context);
    void ShowContents();
    // Shows the topics whose text holds every word of Text; the contents for an empty text.
    void Find(const QString& Text);

    int CurrentTopic() const { return FCurrentTopic; } // 0 for the contents and find results
    QTextBrowser* Browser() const { return FBrowser; }
    QLineEdit* FindField() const { return FFindField; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpWindow();
    void OpenLink(const QUrl& url);
    void Present();
    void FollowModalDialog();
    void SetFree();

    QTextBrowser* FBrowser = nullptr;
    QLineEdit* FFindField = nullptr;
    QToolButton* FBack = nullptr;
    QToolButton* FForward = nullptr;
    QPointer<QWidget> FModalOwner;
    int FCurrentTopic = 0;
};
