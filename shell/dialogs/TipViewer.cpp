/*
 * Builds a tip viewer from a scroll area holding a mark-up label, an author line, a counter and
 * four paging buttons, all placed by hand in Layout from the widget's size. The control owns its
 * tip list and shows the current tip again whenever that list changes. ShowTip is the one place
 * that puts a tip's text on screen, fires OnTipChanged and refreshes the buttons and counter.
 * FTipIndex is the shared position that the paging handlers and SetTipIndex move, and FUpdating
 * holds back the text (not the buttons) until EndUpdate.
 */
#include "shell/dialogs/TipViewer.h"

#include "base/SpeedButton.h"
#include "base/ZRTools.h"
#include "platform/app/Application.h"
#include "shell/dialogs/TipList.h"
#include "shell/startup/ShellResources.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The strip along the bottom that holds the author line, the counter and the buttons.
constexpr int kStrip = 21;
// Layout's offsets from the right edge assume these sizes: with them the four buttons and the
// counter span from width-103 to width-3.
constexpr int kButtonWidth = 12;
constexpr int kButtonHeight = 17;
constexpr int kCounterWidth = 50;
constexpr int kLineHeight = 15;

// The one font of the tip text, the author line and the counter.
QFont ArialFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

// Sets background and text colour together and turns on auto-fill, without which the Window colour
// would not be painted.
void SetColours(QWidget* Widget, const QColor& Background, const QColor& Text) {
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Text);
    Widget->setPalette(palette);
    Widget->setAutoFillBackground(true);
}

} // namespace

TTipControl::TTipControl(QWidget* Parent) : QWidget(Parent) {
    InitShellResources();
    SetColours(this, Qt::black, Qt::white);
    resize(200, 100);

    // Parented to the control, so Qt deletes the list with it; every AddTip or Clear then reaches
    // ShowTip through OnChange.
    FTips = new TTipList(this);
    FTips->OnChange = [this](QObject*) { ShowTip(); };

    // The viewport and the label share the palette's tool-tip background, so the label's margins
    // blend into the box.
    const QColor info = palette().color(QPalette::ToolTipBase);
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->verticalScrollBar()->setTracking(true);
    // Not resizable: FitTipText sets the label's width and auto-height sets its height, which lets
    // the area scroll vertically.
    FScrollBox->setWidgetResizable(false);
    SetColours(FScrollBox->viewport(), info, palette().color(QPalette::Text));

    // Made without a parent; setWidget below puts it inside the scroll area.
    FTipText = new TLinkLabel;
    FTipText->setObjectName(QStringLiteral("TipText"));
    FTipText->setFont(ArialFont());
    FTipText->SetColor(info);
    QPalette text = FTipText->palette();
    text.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    FTipText->setPalette(text);
    FTipText->SetMarginX(10);
    FTipText->SetMarginY(5);
    FTipText->SetAutoHeight(true);
    // Relays link clicks with the control, not the label, as sender.
    FTipText->OnLinkClick = [this](QObject*, const QString& LinkText, int LinkNumber) {
        if (OnLinkClick) OnLinkClick(this, LinkText, LinkNumber);
    };
    FScrollBox->setWidget(FTipText);
    // The viewport changes size when the vertical scroll bar appears or goes, so the filter refits
    // the label's width then.
    FScrollBox->viewport()->installEventFilter(this);

    FAuthorLine = new TLinkLabel(this);
    FAuthorLine->setObjectName(QStringLiteral("AuthorLine"));
    FAuthorLine->setFont(ArialFont());
    // Fixed at one line of kLineHeight; Layout changes only its width and position.
    FAuthorLine->SetAutoHeight(false);
    FAuthorLine->SetColor(Qt::black);
    QPalette author = FAuthorLine->palette();
    author.setColor(QPalette::WindowText, Qt::white);
    FAuthorLine->setPalette(author);
    FAuthorLine->resize(100, kLineHeight);

    FCounter = new QLabel(this);
    FCounter->setObjectName(QStringLiteral("Counter"));
    FCounter->setFont(ArialFont());
    FCounter->setAlignment(Qt::AlignCenter);
    SetColours(FCounter, Qt::black, Qt::white);
    FCounter->setFixedSize(kCounterWidth, kLineHeight);

    // Only Previous and Next repeat while held.
    FFirst = MakeButton(QStringLiteral("FARLEFT"), QStringLiteral("Display First Tip|"), false);
    FPrevious = MakeButton(QStringLiteral("LEFT"), QStringLiteral("Display Previous Tip|"), true);
    FNext = MakeButton(QStringLiteral("RIGHT"), QStringLiteral("Display Next Tip|"), true);
    FLast = MakeButton(QStringLiteral("FARRIGHT"), QStringLiteral("Display Last Tip|"), false);
    FFirst->setObjectName(QStringLiteral("FirstButton"));
    FPrevious->setObjectName(QStringLiteral("PreviousButton"));
    FNext->setObjectName(QStringLiteral("NextButton"));
    FLast->setObjectName(QStringLiteral("LastButton"));
    connect(FFirst, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { FirstClick(); }); });
    connect(FPrevious, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { PreviousClick(); }); });
    connect(FNext, &QToolButton::clicked, this, [this] { GuardHandler([this] { NextClick(); }); });
    connect(FLast, &QToolButton::clicked, this, [this] { GuardHandler([this] { LastClick(); }); });

    // Places everything for the initial 200 by 100 size; resizeEvent does it again on every later
    // resize.
    Layout();
}

TTipControl::~TTipControl() = default;

// The glyph comes from the :/glyphs/ resources under the given name and serves as the normal-state
// icon.
SpeedButton* TTipControl::MakeButton(const QString& Glyph, const QString& Hint, bool Repeat) {
    auto* button = new SpeedButton(this);
    // A disabled button shows its glyph faint: the style's own greying barely changes a white
    // glyph on the black strip.
    const QPixmap glyph(QStringLiteral(":/glyphs/") + Glyph);
    QPixmap faint(glyph.size());
    faint.fill(Qt::transparent);
    QPainter painter(&faint);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, glyph);
    painter.end();
    QIcon icon(glyph);
    icon.addPixmap(faint, QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(8, 7));
    button->setToolTip(GetShortHint(Hint));
    button->setStatusTip(GetLongHint(Hint));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // Starts disabled; UpdateButtons enables it from the tip count and index.
    button->setEnabled(false);
    button->setAutoRepeat(Repeat);
    return button;
}

// For the default 200 by 100: scroll box 200 by 79, author line at x 5 and 88 wide, First at 97,
// Previous at 108, counter at 121, Next at 172 and Last at 185, ending at 197.
void TTipControl::Layout() {
    const int w = width();
    const int h = height();
    FScrollBox->setGeometry(0, 0, w, h - kStrip);
    FAuthorLine->setGeometry(5, h - 18, w - 112, FAuthorLine->height());
    // The buttons are two pixels taller than the counter, so they start one pixel higher (h-19
    // against h-18) and stand centred on it.
    const int buttonTop = h - 19;
    FFirst->move(w - 103, buttonTop);
    // The first two buttons overlap by a pixel, as the last two touch the counter's neighbours.
    FPrevious->move(FFirst->x() + FFirst->width() - 1, buttonTop);
    FCounter->move(FPrevious->x() + FPrevious->width() + 1, FAuthorLine->y());
    FNext->move(FCounter->x() + FCounter->width() + 1, buttonTop);
    FLast->move(FNext->x() + FNext->width() + 1, buttonTop);
    // The scroll box has just changed size, so the label's width may need to follow.
    FitTipText();
}

void TTipControl::FitTipText() {
    // The text takes the box's width; its height follows the text, and the box scrolls when
    // that is taller than the box.
    const int width = FScrollBox->viewport()->width();
    // A zero width, before the box has been laid out, is skipped, and an unchanged width saves a
    // resize.
    if (width > 0 && FTipText->width() != width) FTipText->resize(width, FTipText->height());
}

void TTipControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

bool TTipControl::eventFilter(QObject* watched, QEvent* event) {
    // Only viewport resizes matter, and the event is always passed on, never consumed.
    if (watched == FScrollBox->viewport() && event->type() == QEvent::Resize) FitTipText();
    return QWidget::eventFilter(watched, event);
}

void TTipControl::paintEvent(QPaintEvent*) {
    // A white line parts the author line from the buttons.
    QPainter painter(this);
    painter.setPen(Qt::white);
    // At width-105 the line falls between the author line, which ends at width-107, and the First
    // button at width-103.
    const int x = width() - 105;
    painter.drawLine(x, height() - kStrip, x, height());
}

// Not counted: one EndUpdate ends any number of BeginUpdate calls.
void TTipControl::BeginUpdate() {
    FUpdating = true;
}

void TTipControl::EndUpdate() {
    FUpdating = false;
    // Shows the current tip even when nothing changed while updating.
    ShowTip();
}

void TTipControl::SetTipIndex(int Index) {
    // Out-of-range indexes are ignored, and so is the current one, so OnTipChanged does not fire
    // again for the same tip.
    if (Index == FTipIndex || Index < 0 || Index >= FTips->Count()) return;
    FTipIndex = Index;
    ShowTip();
}

void TTipControl::ShowTip() {
    // After a Clear FTipIndex can lie past the end; then no text is set and only the counter and
    // buttons update.
    if (!FUpdating && FTips->Count() > 0 && FTipIndex < FTips->Count()) {
        const TTipObject& tip = FTips->Items(FTipIndex);
        FTipText->SetCaption(tip.Text);
        // Each tip shown starts scrolled to the top.
        FScrollBox->verticalScrollBar()->setValue(0);
        // An empty author clears the line; otherwise the name is set in italics mark-up.
        FAuthorLine->SetCaption(tip.Author.isEmpty() ? QString()
                                                     : QStringLiteral("Tip contributed by <I>") +
                                                           tip.Author + QStringLiteral("</I>"));
        DoTipChanged();
    }
    // Runs even while updating, so the counter follows every addition.
    UpdateButtons();
}

void TTipControl::DoTipChanged() {
    if (OnTipChanged) OnTipChanged(this);
}

void TTipControl::UpdateButtons() {
    // Returns when a call comes before the constructor has made the buttons and the counter.
    if (!FFirst || !FPrevious || !FNext || !FLast || !FCounter) return;
    const int count = FTips->Count();
    // With one tip or none, all four buttons are disabled.
    const bool several = count > 1;
    FFirst->setEnabled(several);
    FLast->setEnabled(several);
    FPrevious->setEnabled(several && FTipIndex > 0);
    FNext->setEnabled(several && FTipIndex < count - 1);
    // Counts from 1: index 2 of 24 tips reads "3 of 24".
    FCounter->setText(QString::number(FTipIndex + 1) + QStringLiteral(" of ") +
                      QString::number(count));
}

void TTipControl::FirstClick() {
    // Unlike SetTipIndex, First and Last show the tip again even when it is already shown, firing
    // OnTipChanged.
    if (FTips->Count() == 0) return;
    FTipIndex = 0;
    ShowTip();
}

void TTipControl::PreviousClick() {
    // At either end Previous and Next do nothing, so a held, repeating button stops there instead
    // of wrapping.
    if (FTipIndex - 1 < 0) return;
    --FTipIndex;
    ShowTip();
}

void TTipControl::NextClick() {
    if (FTipIndex + 1 >= FTips->Count()) return;
    ++FTipIndex;
    ShowTip();
}

void TTipControl::LastClick() {
    if (FTips->Count() == 0) return;
    FTipIndex = FTips->Count() - 1;
    ShowTip();
}
