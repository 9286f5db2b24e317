/*
 * Builds and runs the CD-database control's modal dialogs on Qt widgets, each parented to the
 * active window and run through ExecDialog. Helpers in the anonymous namespace name controls,
 * connect the standard buttons to accept and reject, and show a red problem line. The disc, user
 * and options dialogs are QDialog subclasses: each constructor fills the widgets from a record,
 * and each getter reads the widgets back into a copy. The exported Edit functions write into the
 * caller's record only after the dialog was accepted, so a cancelled dialog leaves the record
 * unchanged.
 */
#include "platform/cddb/CddbDialogs.h"

#include "platform/app/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// All texts in this file share the "CddbDialogs" translation context, so translations must be
// filed under that name.
QString Tr(const char* text) {
    return QCoreApplication::translate("CddbDialogs", text);
}

// Whole seconds only, with the remainder of a second dropped; minutes are not wrapped into hours.
// A track of 185 seconds shows as "3:05", and one of 3725 seconds as "62:05".
QString Duration(int frames) {
    const int seconds = frames / CddbToc::FramesPerSecond;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The object name is what lets a dialog handler find the field by name, so it must match the names
// listed in the header.
QLineEdit* NamedEdit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Ok emits accepted and Cancel or Close emit rejected. A box with only Close therefore always ends
// the dialog as rejected. The accept overrides below are reached through this connection, so their
// checks also run for the Ok button.
QDialogButtonBox* Buttons(QDialog* dialog, QDialogButtonBox::StandardButtons buttons) {
    auto* box = new QDialogButtonBox(buttons, dialog);
    box->setObjectName(QStringLiteral("buttons"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// The label starts hidden, so a dialog shows no empty red line until ShowProblem puts text in it
// and shows it.
QLabel* ProblemLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("problem"));
    label->setStyleSheet(QStringLiteral("color: #b00020"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

void ShowProblem(QLabel* label, const QString& text) {
    label->setText(text);
    label->show();
}

// --- Disc information --------------------------------------------------------------------------

enum { kColNumber, kColLength, kColTitle, kColArtist };

// Shows one disc record. The constructor copies the texts into widgets, and Edited later copies
// them back over a copy of the same record.
class DiscDialog : public QDialog {
public:
    DiscDialog(const CddbDisc& disc, bool editable) : QDialog(QApplication::activeWindow()) {
        setObjectName(QStringLiteral("cddbDiscInfo"));
        setWindowTitle(editable ? Tr("Edit Disc Information") : Tr("Disc Information"));
        auto* form = new QFormLayout;
        // The id can be selected so the user can copy it, but it is never edited.
        auto* id = new QLabel(disc.Toc.DiscId(), this);
        id->setObjectName(QStringLiteral("discId"));
        id->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(Tr("Disc ID:"), id);
        // The length runs from the first track's offset to the lead-out. With an empty table of
        // contents the start is taken as 0, so Offsets is never indexed.
        form->addRow(
            Tr("Length:"),
            new QLabel(Duration(disc.Toc.LeadOut - (disc.Toc.IsEmpty() ? 0 : disc.Toc.Offsets[0])),
                       this));
        FArtist = NamedEdit(this, "artist", disc.Artist);
        FTitle = NamedEdit(this, "title", disc.Title);
        FYear = NamedEdit(this, "year", disc.Year);
        // Accepts from none up to four digits, so an empty year stays allowed and letters cannot
        // be typed.
        FYear->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), FYear));
        FGenre = NamedEdit(this, "genre", disc.Genre);
        FCategory = new QComboBox(this);
        FCategory->setObjectName(QStringLiteral("category"));
        FCategory->addItems(CddbCategories());
        // A category outside the fixed list is appended first, because setCurrentText on a
        // non-editable combo box selects only an existing item. Without it, the first list entry
        // would be shown and saved in place of the record's category.
        if (FCategory->findText(disc.Category) < 0) FCategory->addItem(disc.Category);
        FCategory->setCurrentText(disc.Category);
        form->addRow(Tr("&Artist:"), FArtist);
        form->addRow(Tr("&Title:"), FTitle);
        form->addRow(Tr("&Year:"), FYear);
        form->addRow(Tr("&Genre:"), FGenre);
        form->addRow(Tr("&Category:"), FCategory);

        // One row per track. The number and length cells are made read-only below, while the title
        // and artist cells follow the table's edit triggers.
        FTracks = new QTableWidget(disc.TrackCount(), 4, this);
        FTracks->setObjectName(QStringLiteral("tracks"));
        FTracks->setHorizontalHeaderLabels({Tr("Track"), Tr("Length"), Tr("Title"), Tr("Artist")});
        FTracks->verticalHeader()->hide();
        for (int i = 0; i < disc.TrackCount(); ++i) {
            const CddbTrack& track = disc.Tracks[static_cast<size_t>(i)];
            auto fixed = [](const QString& text) {
                auto* item = new QTableWidgetItem(text);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                return item;
            };
            FTracks->setItem(i, kColNumber, fixed(QString::number(i + 1)));
            // TrackFrames measures to the next track's offset, or to the lead-out for the last
            // track.
            FTracks->setItem(i, kColLength, fixed(Duration(disc.Toc.TrackFrames(i))));
            FTracks->setItem(i, kColTitle, new QTableWidgetItem(track.Title));
            FTracks->setItem(i, kColArtist, new QTableWidgetItem(track.Artist));
        }
        FTracks->resizeColumnsToContents();
        FTracks->horizontalHeader()->setSectionResizeMode(kColTitle, QHeaderView::Stretch);
        FTracks->setColumnWidth(kColArtist, 160);
        FNotes = new QPlainTextEdit(disc.Extended, this);
        FNotes->setObjectName(QStringLiteral("notes"));
        FNotes->setMaximumHeight(80);

        // Read-only mode greys out or locks every input. Only the Close button is offered, so the
        // dialog can never end as accepted.
        if (!editable) {
            for (QLineEdit* edit : {FArtist, FTitle, FYear, FGenre})
                edit->setReadOnly(true);
            FCategory->setEnabled(false);
            FTracks->setEditTriggers(QAbstractItemView::NoEditTriggers);
            FNotes->setReadOnly(true);
        }
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(FTracks, 1);
        auto* notes = new QLabel(Tr("&Notes:"), this);
        notes->setBuddy(FNotes);
        layout->addWidget(notes);
        layout->addWidget(FNotes);
        layout->addWidget(Buttons(this, editable ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                 : QDialogButtonBox::Close));
        resize(520, 480);
    }

    // The record with the dialog's texts.
    CddbDisc Edited(const CddbDisc& disc) const {
        // Starting from a copy keeps everything the dialog does not show, such as the table of
        // contents, disc id, revision, play order and track notes. It relies on the record having
        // the same track count as when the table was built, since item(i, …) is read for each
        // track.
        CddbDisc edited = disc;
        edited.Artist = FArtist->text().trimmed();
        edited.Title = FTitle->text().trimmed();
        edited.Year = FYear->text().trimmed();
        edited.Genre = FGenre->text().trimmed();
        edited.Category = FCategory->currentText();
        // The notes are taken as typed, without trimming, unlike the one-line fields.
        edited.Extended = FNotes->toPlainText();
        for (int i = 0; i < edited.TrackCount(); ++i) {
            CddbTrack& track = edited.Tracks[static_cast<size_t>(i)];
            track.Title = FTracks->item(i, kColTitle)->text().trimmed();
            track.Artist = FTracks->item(i, kColArtist)->text().trimmed();
        }
        return edited;
    }

private:
    QLineEdit* FArtist;
    QLineEdit* FTitle;
    QLineEdit* FYear;
    QLineEdit* FGenre;
    QComboBox* FCategory;
    QTableWidget* FTracks;
    QPlainTextEdit* FNotes;
};

// Compares only the texts the dialog can change. Because Edited trims, a stored title with a
// trailing space counts as changed even if the user typed nothing.
bool SameTexts(const CddbDisc& a, const CddbDisc& b) {
    if (a.Artist != b.Artist || a.Title != b.Title || a.Year != b.Year || a.Genre != b.Genre ||
        a.Category != b.Category || a.Extended != b.Extended || a.TrackCount() != b.TrackCount())
        return false;
    for (int i = 0; i < a.TrackCount(); ++i) {
        const CddbTrack& x = a.Tracks[static_cast<size_t>(i)];
        const CddbTrack& y = b.Tracks[static_cast<size_t>(i)];
        if (x.Title != y.Title || x.Artist != y.Artist) return false;
    }
    return true;
}

// --- User information --------------------------------------------------------------------------

class UserDialog : public QDialog {
public:
    // With signUp, an extra paragraph explains why an address is needed. The note that follows it
    // is shown in both modes.
    UserDialog(const CddbUserInfo& info, bool signUp) : QDialog(QApplication::activeWindow()) {
        setObjectName(QStringLiteral("cddbUserInfo"));
        setWindowTitle(Tr("CD Database User Information"));
        auto* layout = new QVBoxLayout(this);
        if (signUp) {
            auto* intro = new QLabel(Tr("To look discs up in the CD database and to submit "
                                        "discs, the service needs your e-mail address."),
                                     this);
            intro->setWordWrap(true);
            layout->addWidget(intro);
        }
        auto* note = new QLabel(Tr("Your e-mail address goes with every request to the "
                                   "CD-database server and with every disc you submit."),
                                this);
        note->setWordWrap(true);
        layout->addWidget(note);
        FEmail = NamedEdit(this, "email", info.Email);
        auto* form = new QFormLayout;
        form->addRow(Tr("&E-mail address:"), FEmail);
        layout->addLayout(form);
        FProblem = ProblemLabel(this);
        layout->addWidget(FProblem);
        layout->addWidget(Buttons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
        setMinimumWidth(440);
    }
    QString Email() const { return FEmail->text().trimmed(); }
    // Ok keeps the dialog open and shows the problem line until the address passes
    // IsValidEmailAddress. Cancel goes through reject and skips this check.
    void accept() override {
        if (!IsValidEmailAddress(Email()))
            return ShowProblem(FProblem, Tr("Please enter an e-mail address such as "
                                            "name@example.com."));
        QDialog::accept();
    }

private:
    QLineEdit* FEmail;
    QLabel* FProblem;
};

// --- Options -----------------------------------------------------------------------------------

class OptionsDialog : public QDialog {
public:
    // The proxy combo box's item order must match the TCddbProxy values, because the index is cast
    // to and from the enum in both directions.
    explicit OptionsDialog(const CddbOptions& options) : QDialog(QApplication::activeWindow()) {
        setObjectName(QStringLiteral("cddbOptions"));
        setWindowTitle(Tr("CD Database Options"));
        FServer = NamedEdit(this, "server", options.ServerAddress);
        FSubmit = NamedEdit(this, "submitServer", options.SubmitAddress);
        FTimeout = new QSpinBox(this);
        FTimeout->setObjectName(QStringLiteral("timeout"));
        // The timeout is limited to 1–300 seconds and the port to 1–65535, so out-of-range stored
        // values are clamped by the spin boxes when shown.
        FTimeout->setRange(1, 300);
        FTimeout->setSuffix(Tr(" s"));
        FTimeout->setValue(options.TimeoutSeconds);
        FProxy = new QComboBox(this);
        FProxy->setObjectName(QStringLiteral("proxy"));
        FProxy->addItems({Tr("No proxy"), Tr("The system's proxy settings"), Tr("This proxy:")});
        FProxy->setCurrentIndex(static_cast<int>(options.Proxy));
        FProxyHost = NamedEdit(this, "proxyHost", options.ProxyHost);
        FProxyPort = new QSpinBox(this);
        FProxyPort->setObjectName(QStringLiteral("proxyPort"));
        FProxyPort->setRange(1, 65535);
        FProxyPort->setValue(options.ProxyPort);
        FTest = new QCheckBox(Tr("Send submissions in &test mode only"), this);
        FTest->setObjectName(QStringLiteral("testSubmissions"));
        FTest->setChecked(options.TestSubmissions);

        auto* form = new QFormLayout;
        form->addRow(Tr("&Server (cddb.cgi):"), FServer);
        form->addRow(Tr("S&ubmissions (submit.cgi):"), FSubmit);
        form->addRow(Tr("&Wait for an answer:"), FTimeout);
        form->addRow(Tr("&Proxy:"), FProxy);
        form->addRow(Tr("Proxy &host:"), FProxyHost);
        form->addRow(Tr("Proxy p&ort:"), FProxyPort);
        form->addRow(FTest);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        FProblem = ProblemLabel(this);
        layout->addWidget(FProblem);
        layout->addWidget(Buttons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
        // Host and port are enabled only while the manual-proxy entry is chosen. The function is
        // called once after it is connected, so the first state matches the stored setting.
        auto manual = [this] {
            const bool on = FProxy->currentIndex() == static_cast<int>(TCddbProxy::Manual);
            FProxyHost->setEnabled(on);
            FProxyPort->setEnabled(on);
        };
        connect(FProxy, &QComboBox::currentIndexChanged, this, manual);
        manual();
        resize(520, sizeHint().height());
    }

    // Only the fields the dialog shows are overwritten; any other field of the given options
    // passes through unchanged.
    CddbOptions Options(CddbOptions options) const {
        options.ServerAddress = FServer->text().trimmed();
        options.SubmitAddress = FSubmit->text().trimmed();
        options.TimeoutSeconds = FTimeout->value();
        options.Proxy = static_cast<TCddbProxy>(FProxy->currentIndex());
        options.ProxyHost = FProxyHost->text().trimmed();
        options.ProxyPort = FProxyPort->value();
        options.TestSubmissions = FTest->isChecked();
        return options;
    }

    void accept() override {
        // An empty CddbOptions is enough here, because the checks only read fields that Options
        // fills from the widgets.
        const CddbOptions options = Options({});
        if (!IsValidServerAddress(options.ServerAddress) ||
            !IsValidServerAddress(options.SubmitAddress))
            return ShowProblem(FProblem, Tr("The server addresses must be http or https "
                                            "addresses, such as "
                                            "http://cddb.example.org/~cddb/cddb.cgi."));
        // A manual proxy needs a host. The port cannot be empty, since the spin box always holds a
        // number in range.
        if (options.Proxy == TCddbProxy::Manual && options.ProxyHost.isEmpty())
            return ShowProblem(FProblem, Tr("Please name the proxy's host."));
        QDialog::accept();
    }

private:
    QLineEdit* FServer;
    QLineEdit* FSubmit;
    QSpinBox* FTimeout;
    QComboBox* FProxy;
    QLineEdit* FProxyHost;
    QSpinBox* FProxyPort;
    QCheckBox* FTest;
    QLabel* FProblem;
};

} // namespace

// Rows are added in the order of Discs, so the chosen row number indexes straight back into it.
// With an empty Discs, currentRow is -1 and the result is nullptr even after Ok; a double-click
// accepts like Ok.
CddbDiscRef ChooseCddbDisc(const std::vector<CddbDiscRef>& discs) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("cddbChoice"));
    dialog.setWindowTitle(Tr("Choose a Disc"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(Tr("Several discs in the CD database match the disc in the drive. "
                                "Please choose the right one."),
                             &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("matches"));
    for (const CddbDiscRef& disc : discs)
        list->addItem(QStringLiteral("%1  (%2)").arg(disc->DiscTitleLine(), disc->Category));
    list->setCurrentRow(0);
    layout->addWidget(list);
    layout->addWidget(Buttons(&dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(480, 300);
    if (ExecDialog(dialog) != QDialog::Accepted) return nullptr;
    const int row = list->currentRow();
    return row >= 0 && row < static_cast<int>(discs.size()) ? discs[static_cast<size_t>(row)]
                                                            : nullptr;
}

// The record is replaced only when the dialog was editable, was accepted and its texts differ. So
// Ok without changes answers false just like Cancel.
bool EditCddbDisc(CddbDisc& disc, bool editable) {
    DiscDialog dialog(disc, editable);
    if (ExecDialog(dialog) != QDialog::Accepted || !editable) return false;
    const CddbDisc edited = dialog.Edited(disc);
    if (SameTexts(edited, disc)) return false;
    disc = edited;
    return true;
}

// The address is taken trimmed, and only after accept checked it, so Info never receives an
// invalid address from here.
bool EditCddbUserInfo(CddbUserInfo& info, bool signUp) {
    UserDialog dialog(info, signUp);
    if (ExecDialog(dialog) != QDialog::Accepted) return false;
    info.Email = dialog.Email();
    return true;
}

// The options are replaced only on accept, which already checked the addresses and proxy host.
bool EditCddbOptions(CddbOptions& options) {
    OptionsDialog dialog(options);
    if (ExecDialog(dialog) != QDialog::Accepted) return false;
    options = dialog.Options(options);
    return true;
}

// The label is plain text, so addresses and folder names show literally even if they contain
// markup characters. cachedDiscs is only displayed.
void ShowCddbAbout(const CddbOptions& options, const QString& cacheFolder, int cachedDiscs) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("cddbAbout"));
    dialog.setWindowTitle(Tr("About the CD Database"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(&dialog);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setText(
        Tr("%1 looks discs up in a CD database that speaks the CDDB protocol (level 6, UTF-8) "
           "over HTTP, and keeps what it finds in a local cache.")
            .arg(QCoreApplication::applicationName()) +
        QStringLiteral("\n\n") + Tr("Server: %1").arg(options.ServerAddress) + u'\n' +
        Tr("Submissions: %1").arg(options.SubmitAddress) + u'\n' +
        Tr("Local cache: %1 (%2 discs)").arg(cacheFolder).arg(cachedDiscs));
    layout->addWidget(text);
    layout->addWidget(Buttons(&dialog, QDialogButtonBox::Close));
    dialog.setMinimumWidth(520);
    ExecDialog(dialog);
}
