/*
 * Serves the help topics stored as resources under ":/help/" in one help window. Topic pages named
 * by their number ("12.html") are read once, on first use, into a table of titles and plain texts.
 * That table answers the lookups, the word search and the check that a topic exists, and the
 * what's-this texts come the same way from "whatsthis.txt". One window is made on demand and shows
 * topics, the contents page or search results. While a modal dialog runs, the window moves under
 * it so it can still be used, and it goes free again when that dialog hides.
 */
#include "platform/app/Help.h"

#include "platform/desktop/Launcher.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>

namespace {

const char* const kHelpContextProperty = "HelpContext";
const QString kFolder = QStringLiteral(":/help/");
const QString kContents = QStringLiteral("contents.html");

// One topic page: its title and its text without markup, which Find searches.
struct Topic {
    QString title;
    QString text; // plain text, for finding
};

// Name is relative to the help folder; a resource that cannot be opened reads as an empty string.
QString ReadResource(const QString& name) {
    QFile file(kFolder + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Built on the first call only. Just files whose name is digits plus ".html" count, so
// "contents.html" is never a topic. The map keeps topics in ascending number order for Find and
// HelpTopicNumbers. "007.html" and "7.html" would share key 7, and the later insert wins. A page
// without a title element gets an empty title.
const QMap<int, Topic>& Topics() {
    static const QMap<int, Topic> topics = [] {
        QMap<int, Topic> result;
        static const QRegularExpression name(QStringLiteral("^(\\d+)\\.html$"));
        static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (const QString& file : QDir(kFolder).entryList(QDir::Files)) {
            const QRegularExpressionMatch number = name.match(file);
            if (!number.hasMatch()) continue;
            const QString html = ReadResource(file);
            Topic topic;
            topic.title = title.match(html).captured(1).simplified();
            topic.text = QTextDocumentFragment::fromHtml(html).toPlainText();
            result.insert(number.captured(1).toInt(), topic);
        }
        return result;
    }();
    return topics;
}

// Each line is "number<TAB>text". A line with no tab (indexOf gives -1), a tab in the first column
// or a non-numeric number is skipped. The text is trimmed, which also drops a trailing carriage
// return, and a later line for the same number replaces an earlier one.
const QHash<int, QString>& WhatsThisTexts() {
    static const QHash<int, QString> texts = [] {
        QHash<int, QString> result;
        for (const QString& line : ReadResource(QStringLiteral("whatsthis.txt")).split(u'\n')) {
            const qsizetype tab = line.indexOf(u'\t');
            bool isNumber = false;
            const int number = line.left(tab).toInt(&isNumber);
            if (tab > 0 && isNumber) result.insert(number, line.mid(tab + 1).trimmed());
        }
        return result;
    }();
    return texts;
}

HelpLinkOpener& LinkOpener() {
    static HelpLinkOpener opener;
    return opener;
}

QUrl TopicUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/help/") + file);
}

// A QPointer turns null when the window is deleted, so Instance then makes a new one.
QPointer<HelpWindow>& TheWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

void HelpContext(int Context) {
    HelpWindow::Instance()->ShowTopic(Context);
}

void HelpContents() {
    HelpWindow::Instance()->ShowContents();
}

bool HasHelpTopic(int Context) {
    return Topics().contains(Context);
}

QList<int> HelpTopicNumbers() {
    return Topics().keys();
}

QString HelpTopicTitle(int Context) {
    return Topics().value(Context).title;
}

QString HelpWhatsThisText(int Context) {
    return WhatsThisTexts().value(Context);
}

void SetHelpContext(QWidget* Control, int Context) {
    if (!Control) return;
    Control->setProperty(kHelpContextProperty, Context);
    Control->setWhatsThis(HelpWhatsThisText(Context));
}

// Walks from Control up through its parents, and the first nonzero context wins. A missing
// property reads as 0, so 0 means "none" and cannot stop the walk.
int GetHelpContext(const QWidget* Control) {
    for (const QWidget* widget = Control; widget; widget = widget->parentWidget())
        if (const int context = widget->property(kHelpContextProperty).toInt()) return context;
    return 0;
}

void ShowWhatsThis(QWidget* Control, const QPoint& GlobalPos) {
    QString text = HelpWhatsThisText(GetHelpContext(Control));
    if (text.isEmpty())
        text = QApplication::translate("Help", "No help topic is associated with this item.");
    QWhatsThis::showText(GlobalPos, text, Control);
}

void SetHelpLinkOpener(HelpLinkOpener Opener) {
    LinkOpener() = std::move(Opener);
}

// Answers null when no window exists and CreateIfMissing is false.
HelpWindow* HelpWindow::Instance(bool CreateIfMissing) {
    QPointer<HelpWindow>& window = TheWindow();
    if (!window && CreateIfMissing) window = new HelpWindow;
    return window;
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QApplication::translate("Help", "Tavelin Help"));
    resize(660, 540);

    auto* contents = new QToolButton;
    contents->setText(QApplication::translate("Help", "&Contents"));
    FBack = new QToolButton;
    FBack->setText(QApplication::translate("Help", "&Back"));
    FBack->setEnabled(false);
    FForward = new QToolButton;
    FForward->setText(QApplication::translate("Help", "&Forward"));
    FForward->setEnabled(false);
    FFindField = new QLineEdit;
    FFindField->setObjectName(QStringLiteral("HelpFind"));
    FFindField->setPlaceholderText(QApplication::translate("Help", "Words to find"));
    FFindField->setClearButtonEnabled(true);
    auto* findLabel = new QLabel(QApplication::translate("Help", "F&ind:"));
    findLabel->setBuddy(FFindField);

    FBrowser = new QTextBrowser;
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Every clicked link goes to OpenLink instead of being followed by the browser itself.
    FBrowser->setOpenLinks(false);
    FBrowser->setOpenExternalLinks(false);
    FBrowser->document()->setDefaultStyleSheet(ReadResource(QStringLiteral("help.css")));

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(FBack);
    bar->addWidget(FForward);
    bar->addSpacing(12);
    bar->addWidget(findLabel);
    bar->addWidget(FFindField, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(FBrowser, 1);

    connect(contents, &QToolButton::clicked, this, [this] { ShowContents(); });
    connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &HelpWindow::OpenLink);
    // The topic number comes from the page's base name: "12.html" gives 12, and "contents.html"
    // fails toInt and gives 0.
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        FCurrentTopic = QFileInfo(url.path()).completeBaseName().toInt();
    });
    connect(FFindField, &QLineEdit::textEdited, this, &HelpWindow::Find);
}

// An unknown context falls back to the contents page rather than showing nothing.
void HelpWindow::ShowTopic(int Context) {
    if (!HasHelpTopic(Context)) {
        ShowContents();
        return;
    }
    FBrowser->setSource(TopicUrl(QString::number(Context) + QStringLiteral(".html")));
    Present();
}

void HelpWindow::ShowContents() {
    // clear() does not emit textEdited, so emptying the field here does not run Find.
    FFindField->clear();
    FBrowser->setSource(TopicUrl(kContents));
    Present();
    FFindField->setFocus();
}

// A topic matches when every word occurs, ignoring case, in its text or its title, as a substring.
// For example, "play list" matches a topic that only says "Playlist". No words at all brings back
// the contents page.
void HelpWindow::Find(const QString& Text) {
    const QStringList words = Text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        FBrowser->setSource(TopicUrl(kContents));
        return;
    }
    QString list;
    for (auto it = Topics().cbegin(); it != Topics().cend(); ++it) {
        const bool found = std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
            return it->text.contains(word, Qt::CaseInsensitive) ||
                   it->title.contains(word, Qt::CaseInsensitive);
        });
        // The links are absolute qrc URLs, so OpenLink can open them from the generated page.
        if (found)
            list += QStringLiteral("<li><a href=\"qrc:/help/%1.html\">%2</a></li>")
                        .arg(it.key())
                        .arg(it->title.toHtmlEscaped());
    }
    const QString heading = QApplication::translate("Help", "Topics containing \"%1\"")
                                .arg(Text.simplified().toHtmlEscaped());
    const QString body =
        list.isEmpty() ? QStringLiteral("<p>%1</p>")
                             .arg(QApplication::translate("Help", "No topic contains these words."))
                       : QStringLiteral("<ul>%1</ul>").arg(list);
    FBrowser->setHtml(QStringLiteral("<h1>%1</h1>%2").arg(heading, body));
    // The results page is no topic, so the current topic becomes 0, as on the contents page.
    FCurrentTopic = 0;
}

// Web and mail links go to the installed opener, or to the desktop when none is set. Other links
// are resolved against the page shown, or against the contents page when there is no valid source.
void HelpWindow::OpenLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
        if (LinkOpener())
            LinkOpener()(this, url.toString());
        else
            OpenExternalUrl(url.toString());
        return;
    }
    const QUrl base = FBrowser->source().isValid() && !FBrowser->source().isEmpty()
                          ? FBrowser->source()
                          : TopicUrl(kContents);
    const QUrl target = base.resolved(url);
    // Only our own topics open here; any other scheme or place is left alone.
    if (target.scheme() != u"qrc" || !target.path().startsWith(QStringLiteral("/help/"))) return;
    // A link to a place on the same page only scrolls, so the page is not loaded again.
    if (target.path() == base.path() && target.hasFragment()) {
        FBrowser->scrollToAnchor(target.fragment());
        return;
    }
    // A link to a help file that does not exist is ignored, leaving the page unchanged.
    if (QFile::exists(u':' + target.path())) FBrowser->setSource(target);
}

void HelpWindow::Present() {
    FollowModalDialog();
    show();
    raise();
    activateWindow();
}

// While a modal dialog runs, windows outside it get no input, so the window becomes a child window
// of the dialog. The owner's hide is watched through the event filter. setParent hides the window;
// Present shows it again afterwards, and the old geometry is put back when the window was on
// screen.
void HelpWindow::FollowModalDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == this || modal == FModalOwner) return;
    const QRect place = geometry();
    const bool placed = isVisible();
    if (FModalOwner) FModalOwner->removeEventFilter(this);
    setParent(modal, Qt::Window);
    FModalOwner = modal;
    modal->installEventFilter(this);
    if (placed) setGeometry(place);
}

// setParent hides the window, so it is shown again when it was shown, at the same place.
void HelpWindow::SetFree() {
    const QRect place = geometry();
    const bool shown = isVisible();
    if (FModalOwner) FModalOwner->removeEventFilter(this);
    FModalOwner = nullptr;
    setParent(nullptr, Qt::Window);
    setGeometry(place);
    if (shown) show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // The dialog that owns the window closes: keep the window, without the dialog.
    if (watched == FModalOwner && event->type() == QEvent::Hide) SetFree();
    return QWidget::eventFilter(watched, event);
}
