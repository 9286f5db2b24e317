/*
 * Builds the fixed-size, non-modal error dialog with two link labels and a Stop button. Showing it
 * disables the main window. Closing the window, ending it through done() and destroying it all
 * lead to Closing, which uses FClosed to run only once: it calls OnClosed, then enables the main
 * window again. With WA_DeleteOnClose the window frees itself on close, which also clears the
 * guarded global pointer.
 */
#include "shell/play/ErrorWindow.h"

#include "base/LnkLabel.h"
#include "shell/mainwindow/FormPlacement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>

// A guarded pointer, so it reads as null once the window has been freed.
QPointer<TfrmError> frmError;

namespace {

// The client size is fixed; every child is placed at absolute coordinates inside it.
constexpr int kClientWidth = 329;
constexpr int kClientHeight = 169;

// Gives both labels the same setup: links in the palette's highlight colour and underlined, no
// margins, and a transparent background. The place and text are set last.
TLinkLabel* MakeLabel(QWidget* Parent, const char* Name, QRect Place, const QString& Text) {
    auto* label = new TLinkLabel(Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->SetAutoHeight(true);
    label->SetLinkColor(label->palette().color(QPalette::Highlight));
    label->SetLinkStyle(fsUnderline);
    label->SetMarginX(0);
    label->SetMarginY(0);
    label->SetTransparent(true);
    label->setGeometry(Place);
    label->SetCaption(Text);
    return label;
}

} // namespace

TfrmError::TfrmError(QWidget* MainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FMainWindow(MainWindow) {
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("Error"));
    // The window frees itself when it closes, so no holder of it may keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 313, 121);

    LinkLabel1 = MakeLabel(
        this, "LinkLabel1", QRect(16, 16, 297, 40),
        QStringLiteral("Tavelin could not play one of the items in your Play List. As you have "
                       "disabled error messages, attempts will now be made to play other items."));
    LinkLabel2 = MakeLabel(
        this, "LinkLabel2", QRect(16, 64, 289, 56),
        QStringLiteral("If Tavelin does not seem to be able to find other, playable items, there "
                       "may be a problem with your sound configuration rather than a problem "
                       "with the item in the Play List. Press <B>Stop</B> below to abort."));

    btnStop = new QPushButton(QStringLiteral("&Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setGeometry(127, 136, 75, 25);
    btnStop->setDefault(true);
    btnStop->setAutoDefault(true);
    // Stop closes the window, so it takes the same way out as any other close, through closeEvent.
    connect(btnStop, &QPushButton::clicked, this, [this] { close(); });

    // Centred only after the fixed size is set, so the centring uses the final size.
    CentreOnScreen(this);
}

TfrmError::~TfrmError() {
    // A window freed with its owner, without closing, still gives the main window back.
    Closing();
}

void TfrmError::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Disabled on each show. A main window already destroyed is skipped, because FMainWindow is
    // guarded.
    if (FMainWindow) FMainWindow->setEnabled(false);
}

void TfrmError::closeEvent(QCloseEvent* Event) {
    Closing();
    QDialog::closeEvent(Event);
}

// Esc and the default button end a dialog through done(); they close the window like Stop.
void TfrmError::done(int Result) {
    Closing();
    QDialog::done(Result);
}

void TfrmError::Closing() {
    // Close, done and the destructor can all arrive for one window. Only the first of them acts.
    if (FClosed) return;
    FClosed = true;
    if (OnClosed) {
        // The callback is moved into a local and the member is cleared, so the call runs from the
        // local copy and the member cannot run it a second time.
        const std::function<void()> closed = std::move(OnClosed);
        OnClosed = nullptr;
        closed();
    }
    // Enabled again only after OnClosed has run, in the order the header promises.
    if (FMainWindow) FMainWindow->setEnabled(true);
}
