/*
 * Keeps the fourteen report columns in step with two records: the stored widths in TColumnWidth
 * and the shown set in FVisibleColumns, while the header holds the live widths. A column is hidden
 * by giving it width 0 and shown again with its stored width. SetModel carries the live widths
 * over to a new model. LoadColumns reads the settings text into the stored widths and then applies
 * the set, and SaveColumns writes the live widths. FitWidthsToFont scales both kinds of width by
 * the ratio of average letter widths. Every header call with a column index first checks
 * HasColumns.
 */
#include "catalogue/views/ColumnPlayList.h"

#include "base/TAVError.h"
#include "platform/settings/Registry.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace {

// A column's caption, its default width in pixels for DefaultListFont, and the alignment of its
// header and cells.
struct PLColumnInfo {
    const char* Caption;
    int DefaultWidth;
    Qt::Alignment Alignment;
};

// Indexed by TPLColumn, so the order must match the enum and the names in PLColumnsTypeInfo, since
// column i is member i.
const std::array<PLColumnInfo, kPLColumnCount> kColumns = {{
    {"Name", 200, Qt::AlignLeft},
    {"Size", 75, Qt::AlignRight},
    {"Type", 75, Qt::AlignLeft},
    {"Modified", 100, Qt::AlignLeft},
    {"Played", 45, Qt::AlignHCenter},
    {"Length", 65, Qt::AlignLeft},
    {"Miscellaneous", 200, Qt::AlignLeft},
    {"Track", 45, Qt::AlignRight},
    {"Title", 150, Qt::AlignLeft},
    {"Artist", 150, Qt::AlignLeft},
    {"Album", 150, Qt::AlignLeft},
    {"Year", 45, Qt::AlignLeft},
    {"Genre", 100, Qt::AlignLeft},
    {"Comment", 150, Qt::AlignLeft},
}};

// The tag columns are the last ones, vcTitle to vcComment, so TagColumnsHidden scans from here to
// the end.
constexpr int kFirstTagColumn = vcTitle;

// Value names inside the Section sub-key of the settings.
const QString kColumnWidthsValue = QStringLiteral("ColumnWidths");
const QString kVisibleColumnsValue = QStringLiteral("VisibleColumns");

bool ValidColumn(int Index) {
    return Index >= 0 && Index < kPLColumnCount;
}

// Copies bit by bit into the set type the set-text functions take, so bit i stays column i.
TIntegerSet ToIntegerSet(TPLColumns Columns) {
    TIntegerSet set;
    for (int i = 0; i < kPLColumnCount; ++i)
        set[static_cast<size_t>(i)] = Columns[static_cast<size_t>(i)];
    return set;
}

// The reverse of ToIntegerSet, for the result of StringToSet; bits past the fourteenth are not
// read.
TPLColumns FromIntegerSet(const TIntegerSet& Set) {
    TPLColumns columns;
    for (int i = 0; i < kPLColumnCount; ++i)
        columns[static_cast<size_t>(i)] = Set[static_cast<size_t>(i)];
    return columns;
}

// A width as the settings hold it: a number of any size is clamped by SetWidth, anything else
// counts as 0.
int StoredWidth(const QString& Text) {
    // Parsing as qlonglong lets a number too big for int still clamp: " 250 " gives 250,
    // "99999999999" gives 4000, "-5" gives 0, and "abc" or "" gives 0.
    bool ok = false;
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    return ok ? static_cast<int>(std::clamp<qlonglong>(value, 0, kMaxColumnWidth)) : 0;
}

// The width of a letter of Font, on average over the letters and digits that names and dates
// are written in.
double LetterWidth(const QFont& Font) {
    // Sixty-four characters; the total advance divided by that count is the average width. Being
    // static, the text is built once.
    static const QString sample =
        QStringLiteral("0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return QFontMetricsF(Font).horizontalAdvance(sample) / sample.size();
}

int ScaledWidth(int Width, double Factor) {
    // A hidden column stays hidden. A positive width never rounds down to 0, so scaling never
    // hides a column: 200 at 1.25 gives 250, 1 at 0.4 gives 1, and 3500 at 1.5 gives 4000.
    if (Width <= 0) return 0;
    return std::clamp(static_cast<int>(std::lround(Width * Factor)), 1, kMaxColumnWidth);
}

} // namespace

QFont DefaultListFont() {
    // The kColumns default widths are measured for this font, Arial at 8 points.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

// Each member sets its bit, so a repeated member changes nothing.
TPLColumns PLColumns(std::initializer_list<TPLColumn> Members) {
    TPLColumns columns;
    for (TPLColumn member : Members)
        columns.set(member);
    return columns;
}

TPLColumns AllPLColumns() {
    // set() with no arguments sets all fourteen bits.
    return TPLColumns().set();
}

const TTypeInfo& PLColumnsTypeInfo() {
    // The names go in enum order, so the set text reads and writes the same members kColumns
    // lists.
    static const TTypeInfo column = EnumTypeInfo(
        QStringLiteral("TPLColumn"),
        {QStringLiteral("vcName"), QStringLiteral("vcSize"), QStringLiteral("vcType"),
         QStringLiteral("vcDate"), QStringLiteral("vcPlayed"), QStringLiteral("vcLength"),
         QStringLiteral("vcMisc"), QStringLiteral("vcTrack"), QStringLiteral("vcTitle"),
         QStringLiteral("vcArtist"), QStringLiteral("vcAlbum"), QStringLiteral("vcYear"),
         QStringLiteral("vcGenre"), QStringLiteral("vcComment")});
    // The set type keeps the address of column, which lives as long as the program because it is
    // static.
    static const TTypeInfo columns = SetTypeInfo(QStringLiteral("TPLColumns"), &column);
    return columns;
}

// --- ColumnListModel -----------------------------------------------------------------------------

int ColumnListModel::rowCount(const QModelIndex&) const {
    // The bare model has no rows; a subclass serves them.
    return 0;
}

int ColumnListModel::columnCount(const QModelIndex& parent) const {
    // The model is flat, so the children of a valid index get no columns.
    return parent.isValid() ? 0 : kPLColumnCount;
}

QVariant ColumnListModel::data(const QModelIndex& index, int role) const {
    // Only alignment is served, and only for this model's own indexes. AlignVCenter centres the
    // text in the row's height.
    if (role == Qt::TextAlignmentRole && (index.isValid() && index.model() == this))
        return static_cast<int>(kColumns[static_cast<size_t>(index.column())].Alignment |
                                Qt::AlignVCenter);
    return {};
}

QVariant ColumnListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections outside 0..13 get nothing.
    if (orientation != Qt::Horizontal || !ValidColumn(section)) return {};
    const PLColumnInfo& column = kColumns[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromLatin1(column.Caption);
    case Qt::TextAlignmentRole:
        return static_cast<int>(column.Alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ColumnListModel::flags(const QModelIndex& index) const {
    // ItemIsDragEnabled lets rows be dragged, and ItemNeverHasChildren tells the view there is
    // nothing to expand.
    if (!(index.isValid() && index.model() == this)) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

// --- TColumnWidth --------------------------------------------------------------------------------

TColumnWidth::TColumnWidth(TColumnPlayList* Owner) : FOwner(Owner) {
    // The stored widths start at the defaults for DefaultListFont.
    for (int i = 0; i < kPLColumnCount; ++i)
        FWidths[static_cast<size_t>(i)] = kColumns[static_cast<size_t>(i)].DefaultWidth;
}

int TColumnWidth::GetWidth(int Index) const {
    if (!ValidColumn(Index))
        throw ETAVError(
            QStringLiteral("TColumnWidth.GetWidth: Index is out of bounds (%1)").arg(Index));
    return FWidths[static_cast<size_t>(Index)];
}

void TColumnWidth::SetWidth(int Index, int Value) {
    if (!ValidColumn(Index))
        throw ETAVError(
            QStringLiteral("TColumnWidth.SetWidth: Index is out of bounds (%1)").arg(Index));
    // A width from the settings may be anything; a column is never narrower than hidden or
    // wider than a screen or two.
    Value = std::clamp(Value, 0, kMaxColumnWidth);
    // With no model of fourteen columns, only the stored width changes; SetModel applies it when a
    // model comes.
    FWidths[static_cast<size_t>(Index)] = Value;
    if (!FOwner || !FOwner->HasColumns()) return;
    FOwner->SetShownWidth(Index, Value);
    // Keeps the shown set in agreement with the header, so a later SetVisibleColumns does not undo
    // this. SetWidth(vcYear, 0) hides Year and drops it from the set, and SetWidth(vcYear, 60)
    // shows it at 60.
    FOwner->FVisibleColumns[static_cast<size_t>(Index)] = Value != 0;
    FOwner->ActiveView()->viewport()->update();
}

void TColumnWidth::Assign(const TColumnWidth& Source) {
    // The owner's header is not touched.
    FWidths = Source.FWidths;
}

void TColumnWidth::Scale(double Factor) {
    for (int& width : FWidths)
        width = ScaledWidth(width, Factor);
}

// --- TColumnPlayList -----------------------------------------------------------------------------

TColumnPlayList::TColumnPlayList(QWidget* parent)
    : TZRCustomListView(parent), FColumnWidths(this), FVisibleColumns(AllPLColumns()),
      FWidthsFont(DefaultListFont()) {
    Header()->setVisible(true);
    // Columns keep their places: the column at position i is always column i.
    Header()->setSectionsMovable(false);
    // Narrow widths from the settings stay as narrow as they were; the style's least width
    // (about two letters) would widen them.
    Header()->setMinimumSectionSize(1);
    SetViewStyle(vsReport);
    // A model with the fourteen columns and no rows, so the header has its sections from the
    // start. It is a Qt child of the list.
    FEmptyModel = new ColumnListModel(this);
    SetModel(FEmptyModel);
}

TColumnPlayList::~TColumnPlayList() = default;

bool TColumnPlayList::HasColumns() const {
    // Header calls with column indices are made only when this holds.
    return Model() && Header()->count() == kPLColumnCount;
}

void TColumnPlayList::SetModel(QAbstractItemModel* Model) {
    // Throws before anything changes, so the previous model stays in place.
    if (Model && Model->columnCount() != kPLColumnCount)
        throw ETAVError(QStringLiteral("TColumnPlayList.SetModel: The model has %1 columns, not %2")
                            .arg(Model->columnCount())
                            .arg(kPLColumnCount));
    // The header makes new sections for a new model; the columns keep the widths they showed.
    std::array<int, kPLColumnCount> shown{};
    // Takes the live widths, hidden columns as 0, before the base class replaces the header's
    // sections.
    const bool hadColumns = HasColumns();
    for (int i = 0; hadColumns && i < kPLColumnCount; ++i)
        shown[static_cast<size_t>(i)] = ColumnWidth(i);
    TZRCustomListView::SetModel(Model);
    // A null model leaves no sections to size.
    if (!HasColumns()) return;
    for (int i = 0; i < kPLColumnCount; ++i) {
        const bool visible = FVisibleColumns[static_cast<size_t>(i)];
        // After an earlier model, the live widths carry over, drags included: Year dragged to 80
        // with 45 stored shows at 80. On the first model, the stored width is used for shown
        // columns and 0 for hidden ones.
        const int width =
            hadColumns ? shown[static_cast<size_t>(i)] : (visible ? FColumnWidths.GetWidth(i) : 0);
        SetShownWidth(i, width);
    }
}

int TColumnPlayList::ColumnWidth(int Index) const {
    // A hidden section reports 0, although the header keeps its old size.
    if (!HasColumns() || !ValidColumn(Index) || Header()->isSectionHidden(Index)) return 0;
    return Header()->sectionSize(Index);
}

void TColumnPlayList::SetShownWidth(int Index, int Width) {
    QHeaderView* header = Header();
    if (Width <= 0) {
        // Hides without resizing, so the header still holds the last size.
        header->setSectionHidden(Index, true);
        return;
    }
    header->setSectionHidden(Index, false);
    header->resizeSection(Index, Width);
}

void TColumnPlayList::SetVisibleColumns(TPLColumns Value) {
    // The set is kept even without columns; SetModel applies it later.
    FVisibleColumns = Value;
    if (!HasColumns()) return;
    for (int i = 0; i < kPLColumnCount; ++i)
        UpdateColumn(i);
}

void TColumnPlayList::UpdateColumn(int Index) {
    const int width = ColumnWidth(Index);
    // Only columns out of step with the set are touched, so a dragged width stays. A column loaded
    // as 0 and then shown again gets 25.
    if (FVisibleColumns[static_cast<size_t>(Index)]) {
        // Hiding did not store the width, so showing again gives the stored one.
        if (width == 0)
            SetShownWidth(Index, std::max(FColumnWidths.GetWidth(Index), kMinShownColumnWidth));
    } else if (width > 0) {
        SetShownWidth(Index, 0);
    }
}

bool TColumnPlayList::TagColumnsHidden() const {
    for (int i = kFirstTagColumn; i < kPLColumnCount; ++i)
        if (FVisibleColumns[static_cast<size_t>(i)]) return false;
    return true;
}

void TColumnPlayList::SaveColumns(const QString& Key, const QString& Section) {
    QStringList widths;
    // Live widths are saved, so a dragged width is what goes into the settings and a hidden column
    // is saved as 0.
    for (int i = 0; i < kPLColumnCount; ++i)
        widths << QString::number(ColumnWidth(i));
    TRegIniFile ini(Key);
    ini.WriteString(Section, kColumnWidthsValue, widths.join(u','));
    ini.WriteString(Section, kVisibleColumnsValue,
                    SetToString(&PLColumnsTypeInfo(), ToIntegerSet(FVisibleColumns)));
}

void TColumnPlayList::FitWidthsToFont(const QFont& Font) {
    const double from = LetterWidth(FWidthsFont);
    const double to = LetterWidth(Font);
    // Updated even when nothing scales, so the next fit starts from Font.
    FWidthsFont = Font;
    // A change under 0.01 pixel per letter, or a font that cannot be measured, leaves the widths
    // alone.
    if (from <= 0 || to <= 0 || std::abs(to - from) < 0.01) return;
    // Letters averaging 5.0 pixels becoming 6.0 give 1.2, so a stored 200 becomes 240 and a shown
    // 80 becomes 96.
    const double factor = to / from;
    FColumnWidths.Scale(factor);
    if (!HasColumns()) return;
    // Shown widths can differ from the stored ones, so they are scaled separately. Hidden columns
    // report 0 and stay hidden.
    for (int i = 0; i < kPLColumnCount; ++i)
        if (const int shown = ColumnWidth(i); shown > 0)
            SetShownWidth(i, ScaledWidth(shown, factor));
}

bool TColumnPlayList::LoadColumns(const QString& Key, const QString& Section) {
    // A damaged set text falls back to the columns the list showed before, the host's defaults.
    const TPLColumns before = FVisibleColumns;
    QString widths, visible;
    {
        // The settings object is scoped, so it is closed before any width is applied.
        TRegIniFile ini(Key);
        // An empty default stands for a missing value, which is what the return value reports.
        widths = ini.ReadString(Section, kColumnWidthsValue, QString());
        visible = ini.ReadString(Section, kVisibleColumnsValue, QString());
    }
    // Fewer than fourteen numbers leave the other columns alone; more are ignored. A number
    // that is not one counts as 0, which hides its column until the set shows it again.
    QString rest = widths;
    // "200,75" sets only Name and Size. "200,,75" gives Size an empty number, so it gets 0 and is
    // hidden.
    for (int i = 0; i < kPLColumnCount && !rest.isEmpty(); ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QString number = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        // With columns present, SetWidth also shows or hides the column and edits FVisibleColumns;
        // the set read below then decides.
        FColumnWidths.SetWidth(i, StoredWidth(number));
    }
    // A missing set text keeps the set as the widths left it.
    if (!visible.isEmpty()) {
        try {
            TIntegerSet set;
            StringToSet(visible, &PLColumnsTypeInfo(), set);
            FVisibleColumns = FromIntegerSet(set);
        } catch (const EConvertError&) {
            // Also undoes the set changes SetWidth made while reading the widths.
            FVisibleColumns = before;
        }
    }
    // Columns in the set that were loaded as 0 are shown at the 25-pixel minimum.
    SetVisibleColumns(FVisibleColumns);
    // True whenever a widths value was present, even when all its numbers were damaged.
    return !widths.isEmpty();
}
