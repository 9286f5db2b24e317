#pragma once

#include "base/BoundEvent.h"
#include "base/EditImgC.h"
#include "catalogue/views/PlayList.h"

#include <QPointer>
#include <memory>

class TImageList;

// --- Location combo box ------------------------------------------------------------------------
// The drop-down above a play list that shows where the list is and lets the user go elsewhere.
// Its items form an indented tree of locations: the desktop, My Computer with its drives and,
// under the drive (volume) that holds the list's folder, the chain of folders down to it, the
// favourite folders, the play-list branch and the discs. Item i of the box and entry i of
// LocationList describe the same place; item 0 is the desktop, with an empty caption in the list.
//
// Choosing an item takes the bound list there; the list in turn asks the box to select wherever
// it now is (SyncWithPlayList). While Locked the selection does not follow the list, so that the
// list's own steps during a switch do not move it. The name of a play list or of a disc of the CD
// text database can be edited in place. With no list bound, the box only chooses a location.
// Paths are compared case-sensitively, as the file system does.
class TPLComboBox : public TEditImgComboBox, public LocationComboBinding {
    Q_OBJECT
public:
    explicit TPLComboBox(QWidget* Parent = nullptr);
    ~TPLComboBox() override;

    TPlayList* PlayList() const;
    // nullptr is ignored. Once the box is shown, the items are rebuilt for the new list.
    void SetPlayList(TPlayList* PlayList) override;
    QObject* BindingObject() override { return this; }
    // The registry key of the favourite and recent lists; setting it rebuilds the items.
    const QString& RegKey() const { return FRegKey; }
    void SetRegKey(const QString& Key);
    TLocationList* LocationList() const { return FLocationList.get(); }
    bool Locked() const { return FLocked; }

    // The host's questions, asked by the box's location lists with the location list as the
    // sender. Each handler is bound to Context (see BoundEvent). Setting OnGetCDDBData rebuilds
    // the items (the discs come from it).
    const BoundEvent<TGetCDDBDataEvent>& OnGetCDDBData() const { return FOnGetCDDBData; }
    void SetOnGetCDDBData(QObject* Context, TGetCDDBDataEvent Handler);
    const BoundEvent<TGetCDInfoEvent>& OnGetCDInfo() const { return FOnGetCDInfo; }
    void SetOnGetCDInfo(QObject* Context, TGetCDInfoEvent Handler);

    // Builds every item anew, each branch expanded to its leaves.
    void Fill();
    // Fill, then the entry of the list's location is selected.
    void Rebuild() override;
    void ClearItems();
    // Selects the entry of the bound list's location, folder or disc.
    void SyncWithPlayList() override;

    // Unless Locked: selects the first entry of Kind.
    void SelectKind(TLocationKind Kind);
    // Unless Locked: selects the first entry of Kind's branch whose path is Path; a folder kind
    // refills first, because the chain of folders depends on the path. No match keeps the
    // selection.
    void SelectPath(TLocationKind Kind, const QString& Path);
    // Unless Locked: selects the first entry from "Compact Discs" on that carries CDID; -1
    // selects "Compact Discs" itself.
    void SelectDisc(int CDID);
    // The index of the first entry of Kind; -1 for none, 0 while there are no entries.
    int IndexOfKind(TLocationKind Kind) const;
    // The selected entry's kind; lkNone when nothing is selected.
    TLocationKind GetSelectedLocation() const;
    // Selects the first entry of Kind, if there is one, Locked or not.
    void SelectLocation(TLocationKind Kind);
    // Path := the selected entry's path; unchanged when nothing is selected.
    void GetSelectedPath(QString& Path) const;
    void Lock() { FLocked = true; }
    // Unlocks and selects the entry of the list's location.
    void Unlock();
    // Draws the entries of the list's own folder or play list in italics, until the next Fill.
    void MarkCurrentItem();

    // The name of the selected play list (with a file) or disc of the database, while the box
    // is bound to a list that no long operation is walking.
    bool CanEditItem() override;
    // Renames the selected play list or disc; a renamed list file stays the bound list's file.
    void ItemEdited(const QString& Text) override;

    // Measured in the style the entry is drawn in.
    void GetItemExtent(const QFontMetrics* Metrics, int Index, bool InEditArea,
                       QSize& Size) const override;

signals:
    // A location list of the box changed the CD text database, with the location list as the
    // sender.
    void SaveCDDBData(QObject* Sender);

protected:
    // The entry's font style for the item being drawn in the list.
    void DoDrawItemDefault(int Index) override;
    // The user chose an item: OnChange, then the bound list goes there.
    void Change() override;
    // Marks the list's own folder or play list, then OnDropDown and the width fit.
    void DropDown() override;
    void CreateWnd() override;

private:
    struct FillState;
    void AddLocations(TLocationKind Kind, FillState& State);
    void ConnectEvents(TLocationList& List);
    // Takes List to Entry's place, inside the list's update bracket.
    void SwitchPlayList(TPlayList& List, const TLocationObject& Entry);
    TLocationObject* SelectedEntry() const;

    std::unique_ptr<TImageList> FImages;
    QPointer<TPlayList> FPlayList;
    QString FRegKey;
    std::unique_ptr<TLocationList> FLocationList;
    bool FLocked = false;
    // The box has been shown once and holds its items from then on.
    bool FWindowCreated = false;
    BoundEvent<TGetCDDBDataEvent> FOnGetCDDBData;
    BoundEvent<TGetCDInfoEvent> FOnGetCDInfo;
};
