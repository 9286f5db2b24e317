#pragma once
// A play-list document without any window: an owner that answers its item lists' questions and a
// stand-in for the view's selection and focus.

#include "catalogue/PlayListDocument.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace tavtest {

inline constexpr int kCDID = 88;
inline constexpr TLength kTrackLength = 60000;

// Answers the item lists' questions as a play list does: CD track names from a small text
// database, nothing measured, never busy.
class ListOwner : public TTAVListOwner {
public:
    QStringList Database{QStringLiteral("[88]"), QStringLiteral("Name=Test Disc")};
    PlayListDocument* Document = nullptr;
    // Asks every long operation to stop.
    bool Cancel = false;
    // Told of every status report with its progress.
    std::function<void(int Status, int Progress)> OnStatus;

    ListOwner() {
        for (int track = 1; track <= 64; ++track)
            Database << QStringLiteral("Track%1=T%2").arg(track).arg(track - 1);
    }
    bool IsMediaLocation() const override { return true; }
    void DoInfoChange() override {}
    bool IsPlaying() const override { return Document && Document->Playing(); }
    int Status() const override { return 0; }
    void SetStatus(int Status, const QString&, int Progress, bool) override {
        if (OnStatus) OnStatus(Status, Progress);
    }
    bool CancelRequested() const override { return Cancel; }
    void ClearCancelRequest() override {}
    qint64 GetLength(TTAVObject* Item, int) override { return Item->Length; }
    QStringList* DoGetCDDBData() override { return &Database; }
    void LoadAllTags() override {}
};

// Stands in for the view: a selection and a focus the test sets, and what the document did to
// them.
class ViewStandIn : public PlayListDocumentHost {
public:
    std::set<int> Selected;
    int Focus = -1;
    bool Starts = true;
    QStringList Opened;

    int SelectedCount() override { return static_cast<int>(Selected.size()); }
    std::vector<bool> SelectedRows(int Count) override {
        std::vector<bool> rows(static_cast<std::size_t>(Count));
        for (int row : Selected)
            if (row < Count) rows[static_cast<std::size_t>(row)] = true;
        return rows;
    }
    int FocusedRow() const override { return Focus; }
    void SelectChosenRow(int Row) override {
        if (Selected.size() < 2) Selected.clear();
        if (Row < 0) return;
        Selected.insert(Row);
        Focus = Row;
    }
    bool StartsItems() const override { return Starts; }
    void OpenPlayListItem(const QString& FileName) override { Opened << FileName; }
};

// A document with its owner and view stand-in, recording what it starts.
struct Doc {
    ListOwner Owner;
    ViewStandIn View;
    std::unique_ptr<PlayListDocument> D;

    Doc() : D(std::make_unique<PlayListDocument>(&Owner)) {
        Owner.Document = D.get();
        D->SetHost(&View);
        D->LocationList()->SetLocation(lkPlayList);
    }
    PlayListDocument* operator->() const { return D.get(); }
};

} // namespace tavtest
