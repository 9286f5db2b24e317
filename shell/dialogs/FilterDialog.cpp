/*
 * Runs the custom filter dialog for one play list. The preset list, the edit box and the tip,
 * whose link is an example pattern, all feed the edit box, and OK writes its text into TargetList
 * through SetFilter. FormCreate lists the presets and keeps each preset's index on its item.
 * FormShow loads the list's current filter and selects the matching preset, if there is one.
 * ListBoxClick turns a chosen preset back into its pattern. ShowCustomFilter builds the dialog,
 * points it at the list and runs it modally.
 */
#include "shell/dialogs/FilterDialog.h"

#include "base/LnkLabel.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "shell/dialogs/FilterPatterns.h"
#include "shell/mainwindow/FormPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <memory>

// A guarded pointer that turns null once the dialog is destroyed.
QPointer<TfrmFilter> frmFilter;

namespace {

constexpr int kClientWidth = 241;
constexpr int kClientHeight = 409;

const QString sTip = QStringLiteral(
    "<B>Tip:</B> Use wild cards (*, ?) to hide items you're not interested in.<P>For example, "
    "enter <LINK>Some Artist*.mp?</LINK> to hide all items whose file names don't start with "
    "\"Some Artist\" and whose extensions don't start with the letters \"mp\".");

} // namespace

TfrmFilter::TfrmFilter(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Custom Filter"));
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPointSize(8);
    setFont(formFont);
    setFixedSize(kClientWidth, kClientHeight);
    CentreOnScreen(this);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel->setGeometry(8, 8, 225, 361);

    Label = new QLabel(
        QStringLiteral(
            "Enter your own custom filter or choose from the list of pre-defined filters:"),
        this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setWordWrap(true);
    Label->setGeometry(16, 16, 209, 28);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setGeometry(16, 48, 209, 177);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);

    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setGeometry(16, 232, 209, 22);

    LinkLabel1 = new TLinkLabel(this);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    LinkLabel1->setFont(formFont);
    LinkLabel1->SetTransparent(true);
    LinkLabel1->SetLinkColor(QColor(0, 0, 255));
    LinkLabel1->setGeometry(16, 264, 209, 96);
    LinkLabel1->SetAutoHeight(true);
    LinkLabel1->SetCaption(sTip);
    LinkLabel1->OnLinkClick = [this](QObject* sender, const QString& text, int number) {
        LinkLabel1LinkClick(sender, text, number);
    };

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(8, 376, 109, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        GuardHandler([this] { btnOKClick(); });
        // accept() follows the handler, so the filter is already set when the dialog's run
        // returns.
        accept();
    });

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(124, 376, 109, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A font with taller lines than the layout was drawn for carries the tip below the frame:
    // the frame, the buttons and the dialog then grow with it, so that nothing overlaps.
    const int tipEnd = LinkLabel1->y() + LinkLabel1->height() + 4;
    // With the tip at 264 and 96 high, tipEnd is 364 and the frame ends at 369, so nothing moves.
    // A tip 110 high gives 378 and an overflow of 9, which makes the dialog 418 high.
    const int overflow = std::max(0, tipEnd - (Bevel->y() + Bevel->height()));
    if (overflow > 0) {
        Bevel->resize(Bevel->width(), Bevel->height() + overflow);
        btnOK->move(btnOK->x(), btnOK->y() + overflow);
        btnCancel->move(btnCancel->x(), btnCancel->y() + overflow);
        setFixedSize(kClientWidth, kClientHeight + overflow);
    }

    // A click that also changes the row runs ListBoxClick twice, with the same pattern both times.
    connect(ListBox, &QListWidget::itemClicked, this,
            [this] { GuardHandler([this] { ListBoxClick(); }); });
    // Choosing with the keys takes the pattern as a click does.
    connect(ListBox, &QListWidget::currentRowChanged, this,
            [this] { GuardHandler([this] { ListBoxClick(); }); });

    FormCreate();
}

TfrmFilter::~TfrmFilter() = default;

QString TfrmFilter::GetFilterPattern(int Index) {
    return FilterPattern(Index);
}

void TfrmFilter::FormCreate() {
    for (int i = 0; i < kFilterPresetCount; ++i) {
        auto* item = new QListWidgetItem(FilterPresetAt(i).Name, ListBox);
        // The preset's index rides on the item, and ListBoxClick reads it back from there rather
        // than from the row.
        item->setData(Qt::UserRole, i);
    }
}

void TfrmFilter::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Event->spontaneous()) FormShow();
}

void TfrmFilter::FormShow() {
    // Without a target list, the dialog opens with an empty edit box and no preset selected.
    const QString filter = TargetList ? TargetList->Filter() : QString();
    const int preset = FilterPresetIndexOf(filter);
    {
        // Blocked so that selecting the matching preset does not run ListBoxClick. A filter that
        // matches no preset gives -1, which leaves no row current and, after clearSelection, none
        // selected.
        const QSignalBlocker blocker(ListBox);
        ListBox->setCurrentRow(preset);
        if (preset < 0) ListBox->clearSelection();
    }
    Edit->setText(filter);
}

void TfrmFilter::ListBoxClick() {
    const QList<QListWidgetItem*> selected = ListBox->selectedItems();
    // Only the selection counts: with nothing selected, the edit keeps its text.
    if (selected.isEmpty()) return;
    Edit->setText(GetFilterPattern(selected.first()->data(Qt::UserRole).toInt()));
}

void TfrmFilter::LinkLabel1LinkClick(QObject*, const QString& LinkText, int) {
    // The link text itself is the pattern, so clicking the tip's link puts Some Artist*.mp? into
    // the edit.
    Edit->setText(LinkText);
}

void TfrmFilter::btnOKClick() {
    // Any text is taken as typed: the list decides what its patterns match.
    if (TargetList) TargetList->SetFilter(Edit->text());
}

void ShowCustomFilter(TPlayList* List) {
    // The dialog has no parent and is freed when this function returns; frmFilter turns null with
    // it.
    const auto dialog = std::make_unique<TfrmFilter>();
    frmFilter = dialog.get();
    // TargetList is set before ExecDialog, because the FormShow that runs on showing reads it.
    dialog->TargetList = List;
    ExecDialog(*dialog);
}
