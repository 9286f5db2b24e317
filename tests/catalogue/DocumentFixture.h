#pragma once
// A play-list document without any window: an owner that answers its item lists' questions, a
// stand-in for the view's questions, and the model that numbers the rows for the document's
// selection and focus, as a view's model does.

#include "catalogue/PlayListDocument.h"
#include "catalogue/views/PlayListModel.h"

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

// Stands in for the view: whether anyone plays, and the play-list files opened.
class ViewStandIn : public PlayListDocumentHost {
public:
    bool Starts = true;
    QStringList Opened;

    bool StartsItems() const override { return Starts; }
    void OpenPlayListItem(const QString& FileName) override { Opened << FileName; }
};

// Stands in for the view a model serves: every column shows, and what the model hands on is
// recorded.
class ModelViewStandIn : public PlayListModelView {
public:
    bool RowsHidden() const override { return false; }
    bool ShowsDetails() const override { return true; }
    bool ShowsTags() const override { return false; }
    void CellFailed(std::exception_ptr) override { ++Failures; }
    void NameEdited(int Row, const QString& Name) override {
        Edits << QStringLiteral("%1 %2").arg(Row).arg(Name);
    }
    bool EditsName() const override { return false; }

    int Failures = 0;
    QStringList Edits;
};

// A document with its owner, view stand-in and model, recording what it starts.
struct Doc {
    ListOwner Owner;
    ViewStandIn View;
    std::unique_ptr<PlayListDocument> D;
    ModelViewStandIn ModelView;
    std::unique_ptr<PlayListModel> Model;

    Doc()
        : D(std::make_unique<PlayListDocument>(&Owner)),
          Model(std::make_unique<PlayListModel>(D.get(), &ModelView, nullptr)) {
        Owner.Document = D.get();
        D->SetHost(&View);
        D->Selection().setModel(Model.get());
        D->LocationList()->SetLocation(lkPlayList);
    }
    ~Doc() {
        // The model goes first, as a view's does.
        if (D) D->Selection().setModel(nullptr);
        Model.reset();
    }
    PlayListDocument* operator->() const { return D.get(); }

    // The selected rows and the focused row, as the user would leave them in a view.
    std::set<int> Selected() const {
        std::set<int> rows;
        const std::vector<bool> flags = D->SelectedRows(D->Cells().Count());
        for (std::size_t row = 0; row < flags.size(); ++row)
            if (flags[row]) rows.insert(static_cast<int>(row));
        return rows;
    }
    void Select(const std::set<int>& Rows) {
        QItemSelection selection;
        for (int row : Rows)
            selection.select(Model->index(row, 0), Model->index(row, 0));
        D->Selection().select(selection,
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int Focus() const { return D->Selection().Focused(); }
    void SetFocus(int Row) {
        D->Selection().setCurrentIndex(Row < 0 ? QModelIndex() : Model->index(Row, 0),
                                       QItemSelectionModel::NoUpdate);
    }
};

} // namespace tavtest
