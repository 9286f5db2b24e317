// The preferences dialog's file types and audio CDs: which extensions the desktop opens with
// Tavelin, ticked in a list, and whether audio CDs play in it. Nothing is written while the user
// ticks; OK and Apply write it all at once.
#include "shell/preferences/PreferencesDialog.h"

#include "base/ZRTools.h"
#include "platform/desktop/Associations.h"
#include "shell/mainwindow/MainSettings.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

// The extensions the page starts with; the whole media list while "S&how All Extensions" is ticked.
const QString kShortExtensionList =
    QStringLiteral("*.mp3;*.mid;*.rmi;*.wav;*.mpg;*.mpeg;*.avi;*.wma;*.mov;");

// "*.mp3;*.wav;" -> "mp3", "wav".
QStringList Extensions(const QString& List) {
    QStringList entries;
    SplitString(List, u';', &entries);
    for (QString& entry : entries)
        entry.remove(0, 2);
    return entries;
}

} // namespace

bool TfrmPref::IsExtAssociated(const QString& Ext) const {
    return FAssociations->IsExtAssociated(Ext);
}

QString TfrmPref::GetCDPlayCommand() const {
    return FAssociations->GetCDPlayCommand();
}

bool TfrmPref::IsCDAssociated() const {
    return FAssociations->IsCDAssociated();
}

void TfrmPref::FillExtList(bool ShowAll) {
    FTicking = true;
    lbxExt->clear();
    FShownExtensions = Extensions(ShowAll ? kMediaFilterList : kShortExtensionList);
    for (const QString& ext : FShownExtensions) {
        auto* item = new QListWidgetItem(ext, lbxExt);
        if (Associations::ExtensionTypes(ext).isEmpty()) {
            // The desktop knows no type for it, so it cannot be opened with anything by type.
            item->setFlags(Qt::ItemNeverHasChildren);
            item->setCheckState(Qt::Unchecked);
            item->setToolTip(tr("The desktop has no file type for this extension."));
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                           Qt::ItemNeverHasChildren);
            item->setCheckState(IsExtAssociated(ext) ? Qt::Checked : Qt::Unchecked);
        }
    }
    FTicking = false;
}

// Extensions of one type are one choice for the desktop: they tick and untick together.
void TfrmPref::ExtensionTicked(QListWidgetItem* Item) {
    if (FTicking || !Item) return;
    FTicking = true;
    const Qt::CheckState state = Item->checkState();
    for (const QString& ext : Associations::TickedTogether(Item->text(), FShownExtensions))
        for (QListWidgetItem* other :
             lbxExt->findItems(ext, Qt::MatchExactly | Qt::MatchCaseSensitive))
            if (other->flags() & Qt::ItemIsUserCheckable) other->setCheckState(state);
    FTicking = false;
}

void TfrmPref::TickAll(bool Ticked) {
    FTicking = true;
    for (int i = 0; i < lbxExt->count(); ++i)
        if (lbxExt->item(i)->flags() & Qt::ItemIsUserCheckable)
            lbxExt->item(i)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
    FTicking = false;
}

void TfrmPref::btnCheckAllClick() {
    TickAll(true);
}

void TfrmPref::btnCheckNoneClick() {
    TickAll(false);
}

void TfrmPref::cbxShowAllExtsClick() {
    FillExtList(cbxShowAllExts->isChecked());
}

void TfrmPref::ApplyFileTypes() {
    QList<TFileTypeTick> ticks;
    for (int i = 0; i < lbxExt->count(); ++i) {
        const QListWidgetItem* item = lbxExt->item(i);
        if (item->flags() & Qt::ItemIsUserCheckable)
            ticks.append({item->text(), item->checkState() == Qt::Checked});
    }
    FAssociations->ApplyFileTypes(ticks, cbxAssociateCDs->isChecked());
}

void TfrmPref::RereadAssociations() {
    FillExtList(cbxShowAllExts->isChecked());
    cbxAssociateCDs->setChecked(IsCDAssociated());
}
