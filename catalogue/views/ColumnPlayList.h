#pragma once
// The report-style list with the program's fourteen fixed columns (TPLColumn: Name .. Comment),
// the base of every play list and browser.
//
// The column at position i is always member i. The list keeps a stored width for every column
// (TColumnWidth) and the set of shown columns (VisibleColumns). A hidden column has width 0;
// showing it again gives it its stored width, at least 25 pixels. Dragging a column edge changes
// the shown width only, never the stored one. Widths and shown columns are kept in the settings
// as "ColumnWidths" ("200,75,0,...", the live widths in column order, 0 for a hidden column) and
// "VisibleColumns" (set text such as "[vcName,vcPlayed,vcLength]").
//
// Widths are pixels for a font: the defaults suit DefaultListFont(), stored widths the font the
// list had when they were saved. When the list takes another font (FitWidthsToFont), every
// width grows or shrinks with the font's letters, so that a column keeps showing what it showed.
//
// Contents come from a ColumnListModel: a table model with the fourteen columns whose headers
// and alignment it gives. The play list supplies its own, which serves its rows on demand and
// reports exact row inserts and removals.

#include "base/SetString.h"
#include "base/ZRCustomListView.h"
#include "catalogue/TAVList.h"

#include <QAbstractTableModel>
#include <QFont>
#include <array>
#include <bitset>
#include <initializer_list>

constexpr int kPLColumnCount = 14;

// A set of columns; bit i is column i.
using TPLColumns = std::bitset<kPLColumnCount>;
TPLColumns PLColumns(std::initializer_list<TPLColumn> Members);
TPLColumns AllPLColumns();

// The set text type of TPLColumns: the member names "vcName" .. "vcComment".
const TTypeInfo& PLColumnsTypeInfo();

// The widest a stored width may be (a damaged setting can hold any number); wider widths are
// taken as this wide.
constexpr int kMaxColumnWidth = 4000;
// A column shown again after it was hidden is at least this wide.
constexpr int kMinShownColumnWidth = 25;

// The fourteen columns as a table model: column count, captions and alignment. Without a
// subclass it is a list with no rows. Subclasses serve rowCount and data, and call this data()
// for the roles they do not serve.
class ColumnListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

class TColumnPlayList;

// The font the default column widths are made for: the default list font of the settings.
QFont DefaultListFont();

// The stored width of every column. Writing a width also sets the shown column: 0 hides it, any
// other width shows it at that width.
class TColumnWidth {
public:
    explicit TColumnWidth(TColumnPlayList* Owner);
    TColumnWidth(const TColumnWidth&) = delete;
    TColumnWidth& operator=(const TColumnWidth&) = delete;

    int GetWidth(int Index) const;
    void SetWidth(int Index, int Value);
    int GetHighIndex() const { return kPLColumnCount - 1; }
    // Copies the stored widths only; the owner's columns stay as they are.
    void Assign(const TColumnWidth& Source);
    // Multiplies the stored widths only; a width stays at least 1 (0 stays 0).
    void Scale(double Factor);

    int coName() const { return GetWidth(vcName); }
    int coSize() const { return GetWidth(vcSize); }
    int coType() const { return GetWidth(vcType); }
    int coDate() const { return GetWidth(vcDate); }
    int coPlayed() const { return GetWidth(vcPlayed); }
    int coLength() const { return GetWidth(vcLength); }
    int coMisc() const { return GetWidth(vcMisc); }
    int coTrack() const { return GetWidth(vcTrack); }
    int coTitle() const { return GetWidth(vcTitle); }
    int coArtist() const { return GetWidth(vcArtist); }
    int coAlbum() const { return GetWidth(vcAlbum); }
    int coYear() const { return GetWidth(vcYear); }
    int coGenre() const { return GetWidth(vcGenre); }
    int coComment() const { return GetWidth(vcComment); }
    void SetcoName(int Value) { SetWidth(vcName, Value); }
    void SetcoSize(int Value) { SetWidth(vcSize, Value); }
    void SetcoType(int Value) { SetWidth(vcType, Value); }
    void SetcoDate(int Value) { SetWidth(vcDate, Value); }
    void SetcoPlayed(int Value) { SetWidth(vcPlayed, Value); }
    void SetcoLength(int Value) { SetWidth(vcLength, Value); }
    void SetcoMisc(int Value) { SetWidth(vcMisc, Value); }
    void SetcoTrack(int Value) { SetWidth(vcTrack, Value); }
    void SetcoTitle(int Value) { SetWidth(vcTitle, Value); }
    void SetcoArtist(int Value) { SetWidth(vcArtist, Value); }
    void SetcoAlbum(int Value) { SetWidth(vcAlbum, Value); }
    void SetcoYear(int Value) { SetWidth(vcYear, Value); }
    void SetcoGenre(int Value) { SetWidth(vcGenre, Value); }
    void SetcoComment(int Value) { SetWidth(vcComment, Value); }

private:
    TColumnPlayList* FOwner;
    std::array<int, kPLColumnCount> FWidths;
};

class TColumnPlayList : public TZRCustomListView {
    Q_OBJECT
public:
    // A report view of all fourteen columns at their default widths, with no rows until a
    // model is set.
    explicit TColumnPlayList(QWidget* parent = nullptr);
    ~TColumnPlayList() override;

    // Model must have the fourteen columns (a ColumnListModel). The columns keep their shown
    // widths across a change of model.
    void SetModel(QAbstractItemModel* Model) override;

    TColumnWidth& ColumnWidths() { return FColumnWidths; }
    const TColumnWidth& ColumnWidths() const { return FColumnWidths; }
    TPLColumns VisibleColumns() const { return FVisibleColumns; }
    // Hides the columns outside Value and shows those in it that are hidden.
    void SetVisibleColumns(TPLColumns Value);
    // No tag column (Title .. Comment) is shown, so no tag needs reading for the display.
    bool TagColumnsHidden() const;
    // The shown width of a column, 0 when it is hidden.
    int ColumnWidth(int Index) const;

    // Settings under the key Key (below the user's root), in its sub-key Section. Loading
    // answers whether widths were stored there.
    bool LoadColumns(const QString& Key, const QString& Section);
    void SaveColumns(const QString& Key, const QString& Section);

    // The widths, stored and shown, were made for Font (as widths saved with it).
    void SetWidthsFont(const QFont& Font) { FWidthsFont = Font; }
    const QFont& WidthsFont() const { return FWidthsFont; }
    // Scales every width, stored and shown, from the font they were made for to Font, which
    // they are then made for. The list's own font is the caller's to set.
    void FitWidthsToFont(const QFont& Font);

private:
    friend class TColumnWidth;
    bool HasColumns() const;
    void SetShownWidth(int Index, int Width);
    void UpdateColumn(int Index);

    TColumnWidth FColumnWidths;
    TPLColumns FVisibleColumns;
    ColumnListModel* FEmptyModel;
    QFont FWidthsFont;
};
