/*
 * Implements a grid whose row 0 is the header and whose rows 1 and up are data rows, over a table
 * model that stores those data rows from position 0, so every public row number is shifted down by
 * one on its way into the model. FlexGridModel keeps per-column header text, alignment, boldness,
 * picture and color, and per-row cells, colors, strike-out and an integer of row data. FlexGrid is
 * a QTableView that owns the model, keeps column widths in twips, tracks the cell under the mouse,
 * and turns presses, releases and double clicks on its cell and header viewports into its grid
 * signals. Col and ColSel live in the view only; Sort orders the rows by the current column.
 */
#include "platform/widgets/flex_grid.h"

#include "platform/widgets/vb_units.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <utility>

namespace {

// The largest width a column takes, in twips (about 4400 pixels at 96 dpi).
constexpr int kMaxColumnTwips = 65535;

// Leading number of a cell, as the numeric sorts read it: blanks skipped,
// optional sign, digits with one decimal point, optional exponent. A cell
// without a leading number reads as 0.
double leadingNumber(const QString& text)
{
    // Example: "  -12.5e3kg" skips the blanks, takes the sign, 12, the point, 5 and the exponent
    // e3, reading "-12.5e3" as -12500; "abc" and "-." read as 0; "1e" leaves out the exponent
    // without digits and reads 1.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    // Only ASCII digits count: isDigit also accepts digits of other scripts, which the
    // text-to-number conversion below would not read.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    qsizetype end = i;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expDigits = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expDigits)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value;
}

// A 10 by 9 pixel triangle pointing up or down.
QPixmap arrowPixmap(bool up)
{
    QPixmap pixmap(10, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    QPolygon triangle;
    // The up triangle has its apex at the top centre (5,1) and its base on row 8; the down one is
    // mirrored, base on row 1 and apex at (5,8).
    if (up)
        triangle << QPoint(5, 1) << QPoint(10, 8) << QPoint(0, 8);
    else
        triangle << QPoint(0, 1) << QPoint(10, 1) << QPoint(5, 8);
    painter.drawPolygon(triangle);
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------- model

FlexGridModel::FlexGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // A grid always has at least one column; setGridCols keeps this by never going below 1.
    columns_.resize(1);
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    // Only data rows are model rows: the header row 0 is served by headerData, so a grid of 5 rows
    // has a model of 4.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string for a column past the row's cells instead of reading out
        // of range.
        return row.cells.value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_.at(index.column()).alignment == CellAlignment::Centre
                                       ? Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole: {
        // A row's colors list is often shorter than its cells; value() then gives an invalid color
        // and the view's default text color applies.
        const QColor color = row.colors.value(index.column());
        if (color.isValid())
            return color;
        return {};
    }
    case Qt::FontRole:
        if (row.strikeOut) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& column = columns_.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.header;
    case Qt::FontRole:
        if (column.headerBold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        if (column.picture == HeaderPicture::None)
            return {};
        // The arrow is painted anew on each request rather than kept.
        return arrowPixmap(column.picture == HeaderPicture::Up);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.headerAlignment);
    case Qt::ForegroundRole:
        if (column.headerColor.isValid())
            return column.headerColor;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable flag: cells change only through setText.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool FlexGridModel::validCell(int row, int col) const
{
    return row >= 0 && row < gridRows() && col >= 0 && col < gridCols();
}

void FlexGridModel::setGridRows(int rows)
{
    // One row is the header, so the model holds rows - 1: setGridRows(5) keeps 4 data rows, and 1,
    // 0 or a negative count leaves none.
    const int wanted = std::max(rows, 1) - 1;
    const int have = static_cast<int>(rows_.size());
    if (wanted < have) {
        beginRemoveRows(QModelIndex(), wanted, have - 1);
        rows_.resize(wanted);
        endRemoveRows();
    } else if (wanted > have) {
        beginInsertRows(QModelIndex(), have, wanted - 1);
        for (int i = have; i < wanted; ++i) {
            Row row;
            // New rows get one empty cell per column, keeping each row's cells at the column count
            // that setText relies on.
            row.cells.resize(columns_.size());
            rows_.append(row);
        }
        endInsertRows();
    }
}

void FlexGridModel::setGridCols(int cols)
{
    // Fewer than one column is raised to one, keeping the invariant the constructor sets up.
    const int wanted = std::max(cols, 1);
    const int have = static_cast<int>(columns_.size());
    if (wanted < have) {
        beginRemoveColumns(QModelIndex(), wanted, have - 1);
        columns_.resize(wanted);
        for (Row& row : rows_) {
            row.cells.resize(wanted);
            // Colors only shrink here: they grow lazily in setForeColor, so a shorter list is left
            // as it is.
            if (row.colors.size() > wanted)
                row.colors.resize(wanted);
        }
        endRemoveColumns();
    } else if (wanted > have) {
        beginInsertColumns(QModelIndex(), have, wanted - 1);
        columns_.resize(wanted);
        for (Row& row : rows_)
            row.cells.resize(wanted);
        endInsertColumns();
    }
}

QString FlexGridModel::text(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    // Row 0 reads the column's header text.
    if (row == 0)
        return columns_.at(col).header;
    return rows_.at(row - 1).cells.value(col);
}

void FlexGridModel::setText(int row, int col, const QString& text)
{
    if (!validCell(row, col))
        return;
    if (row == 0) {
        columns_[col].header = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    // Each row's cells are kept at the column count by setGridCols, appendRowsFrom and
    // insertGridRow, so col always names a present cell.
    rows_[row - 1].cells[col] = text;
    const QModelIndex idx = index(row - 1, col);
    Q_EMIT dataChanged(idx, idx, {Qt::DisplayRole});
}

QStringList FlexGridModel::rowCells(int row) const
{
    // The header row and rows out of range give an empty list.
    if (row < 1 || row >= gridRows())
        return {};
    return rows_.at(row - 1).cells;
}

int FlexGridModel::rowData(int row) const
{
    // The header row has no row data and reads 0, as do rows out of range.
    if (row < 1 || row >= gridRows())
        return 0;
    return rows_.at(row - 1).rowData;
}

void FlexGridModel::setRowData(int row, int value)
{
    if (row < 1 || row >= gridRows())
        return;
    rows_[row - 1].rowData = value;
}

template <typename Rows>
void FlexGridModel::appendRowsFrom(Rows&& rows)
{
    if (rows.isEmpty())
        return;
    // True only when the caller passed the list as an rvalue (appendRows with &&); the cell lists
    // are then moved out instead of copied.
    constexpr bool taken = std::is_rvalue_reference_v<Rows&&>;
    const int first = static_cast<int>(rows_.size());
    // The new model rows run from the old count to old count + n - 1: appending 3 rows to 10
    // announces rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_.reserve(rows_.size() + rows.size());
    for (auto& in : rows) {
        Row row;
        if constexpr (taken)
            row.cells = std::move(in.cells);
        else
            row.cells = in.cells;
        // Resizing a shared list copies it: only lists of another length are touched.
        if (row.cells.size() != columns_.size())
            row.cells.resize(columns_.size());
        row.rowData = in.rowData;
        // A name color applies to the first column only: colors holds one entry, the rest read as
        // invalid.
        if (in.nameColor.isValid())
            row.colors = {in.nameColor};
        rows_.append(std::move(row));
    }
    endInsertRows();
}

void FlexGridModel::appendRows(const QList<FlexGridRow>& rows)
{
    appendRowsFrom(rows);
}

void FlexGridModel::appendRows(QList<FlexGridRow>&& rows)
{
    appendRowsFrom(std::move(rows));
    // The rows' cells were moved away; clearing leaves the caller an empty list instead of rows
    // with hollow cells.
    rows.clear();
}

void FlexGridModel::insertGridRow(int row, const FlexGridRow& in)
{
    // Row 0 or below inserts before the first data row, and any row from gridRows() up appends:
    // with gridRows() of 5, row 9 clamps to 5 and lands at model position 4, after the last row.
    const int at = std::clamp(row, 1, gridRows()) - 1;
    beginInsertRows(QModelIndex(), at, at);
    Row r;
    r.cells = in.cells;
    r.cells.resize(columns_.size());
    r.rowData = in.rowData;
    if (in.nameColor.isValid())
        r.colors = {in.nameColor};
    rows_.insert(at, std::move(r));
    endInsertRows();
}

void FlexGridModel::removeGridRow(int row)
{
    if (row < 1 || row >= gridRows())
        return;
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    rows_.removeAt(row - 1);
    endRemoveRows();
}

void FlexGridModel::swapGridRows(int a, int b)
{
    if (a < 1 || b < 1 || a >= gridRows() || b >= gridRows() || a == b)
        return;
    // The rows between the two are unchanged but fall in the one range reported; the whole width
    // is marked changed since every role of both rows moved.
    rows_.swapItemsAt(a - 1, b - 1);
    const int top = std::min(a, b) - 1;
    const int bottom = std::max(a, b) - 1;
    Q_EMIT dataChanged(index(top, 0), index(bottom, std::max(0, columnCount() - 1)));
}

bool FlexGridModel::strikeOut(int row) const
{
    return row >= 1 && row < gridRows() && rows_.at(row - 1).strikeOut;
}

void FlexGridModel::setStrikeOut(int row, bool on)
{
    // Setting the value a row already has emits nothing.
    if (row < 1 || row >= gridRows() || rows_.at(row - 1).strikeOut == on)
        return;
    rows_[row - 1].strikeOut = on;
    Q_EMIT dataChanged(index(row - 1, 0), index(row - 1, std::max(0, columnCount() - 1)), {Qt::FontRole});
}

CellAlignment FlexGridModel::alignment(int col) const
{
    return col >= 0 && col < columns_.size() ? columns_.at(col).alignment : CellAlignment::Left;
}

void FlexGridModel::setAlignment(int col, CellAlignment alignment)
{
    if (col < 0 || col >= columns_.size())
        return;
    columns_[col].alignment = alignment;
    // With no rows, index(0, col) would be invalid, so the signal is skipped.
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

bool FlexGridModel::headerBold(int col) const
{
    return col >= 0 && col < columns_.size() && columns_.at(col).headerBold;
}

void FlexGridModel::setHeaderBold(int col, bool bold)
{
    if (col < 0 || col >= columns_.size() || columns_.at(col).headerBold == bold)
        return;
    columns_[col].headerBold = bold;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

HeaderPicture FlexGridModel::headerPicture(int col) const
{
    return col >= 0 && col < columns_.size() ? columns_.at(col).picture : HeaderPicture::None;
}

void FlexGridModel::setHeaderPicture(int col, HeaderPicture picture)
{
    if (col < 0 || col >= columns_.size() || columns_.at(col).picture == picture)
        return;
    columns_[col].picture = picture;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

Qt::Alignment FlexGridModel::headerAlignment(int col) const
{
    return col >= 0 && col < columns_.size() ? columns_.at(col).headerAlignment
                                             : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FlexGridModel::setHeaderAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= columns_.size())
        return;
    columns_[col].headerAlignment = alignment;
    // Unlike the bold and picture setters, this emits even when the alignment is unchanged.
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

QColor FlexGridModel::foreColor(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    if (row == 0)
        return columns_.at(col).headerColor;
    // A cell whose color was never set reads as an invalid color.
    return rows_.at(row - 1).colors.value(col);
}

void FlexGridModel::setForeColor(int row, int col, const QColor& color)
{
    if (!validCell(row, col))
        return;
    if (row == 0) {
        columns_[col].headerColor = color;
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    QList<QColor>& colors = rows_[row - 1].colors;
    // Colors grow only up to the column set; later columns keep reading as invalid colors.
    if (colors.size() <= col)
        colors.resize(col + 1);
    colors[col] = color;
    const QModelIndex idx = index(row - 1, col);
    Q_EMIT dataChanged(idx, idx, {Qt::ForegroundRole});
}

void FlexGridModel::sortRows(int col, int kind)
{
    if (col < 0 || col >= columns_.size() || rows_.size() < 2)
        return;
    // Kinds other than the four flexsort orders leave the rows as they are, as do a column out of
    // range and fewer than two rows.
    const bool numeric = kind == flexsort::NumericAscending || kind == flexsort::NumericDescending;
    const bool text = kind == flexsort::TextAscending || kind == flexsort::TextDescending;
    if (!numeric && !text)
        return;
    const bool descending = kind == flexsort::NumericDescending || kind == flexsort::TextDescending;

    // The keys are taken once (the numbers read, the texts seen in place), so
    // that sorting a folder of 100,000 files copies no cell.
    std::vector<int> order(static_cast<size_t>(rows_.size()));
    std::iota(order.begin(), order.end(), 0);
    bool inOrder = false;
    if (numeric) {
        std::vector<double> keys;
        keys.reserve(order.size());
        // as_const keeps the implicitly shared list from detaching while it is read.
        for (const Row& row : std::as_const(rows_))
            keys.push_back(col < row.cells.size() ? leadingNumber(row.cells.at(col)) : 0.0);
        const auto before = [&](int a, int b) {
            return descending ? keys[size_t(a)] > keys[size_t(b)] : keys[size_t(a)] < keys[size_t(b)];
        };
        // Checking first with the same comparator lets rows already in order skip the layout
        // signals below entirely.
        inOrder = std::is_sorted(order.begin(), order.end(), before);
        if (!inOrder)
            std::stable_sort(order.begin(), order.end(), before);
    } else {
        // Static, so the views taken of it stay valid for the whole sort.
        static const QString none;
        std::vector<QStringView> keys;
        keys.reserve(order.size());
        for (const Row& row : std::as_const(rows_))
            keys.push_back(col < row.cells.size() ? QStringView(row.cells.at(col)) : QStringView(none));
        const auto before = [&](int a, int b) {
            // Compares the characters' code values, not by locale or case-folding: "B" sorts
            // before "a".
            const int c = keys[size_t(a)].compare(keys[size_t(b)], Qt::CaseSensitive);
            return descending ? c > 0 : c < 0;
        };
        inOrder = std::is_sorted(order.begin(), order.end(), before);
        if (!inOrder)
            std::stable_sort(order.begin(), order.end(), before);
    }
    // Rows already in order stay as they are: a stable sort would not move any.
    if (inOrder)
        return;

    // Announced before any row moves, so views can record their persistent indexes against the old
    // order.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPlace(order.size());
    QList<Row> sorted;
    sorted.reserve(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // newPlace maps each old model row to its new position: order 2,0,1 gives newPlace[2] = 0,
        // newPlace[0] = 1, newPlace[1] = 2.
        newPlace[size_t(order[i])] = static_cast<int>(i);
        // Moving leaves the old entries hollow, but rows_ is replaced by sorted straight after.
        sorted.append(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // The current index and selection follow their rows: each persistent index keeps its column
    // and moves to its row's new place.
    for (const QModelIndex& idx : from)
        to.append(index(newPlace[size_t(idx.row())], idx.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- view

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new FlexGridModel(this))
{
    // One width per column, -1 meaning no width set in code, so the header's own size applies and
    // is read back converted.
    setModel(model_);
    widths_.resize(model_->gridCols(), -1);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Header clicks neither sort nor select in Qt's way: eventFilter turns them into gridClick.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows in one contiguous run: RowSel and selectedRows read the selection as a single
    // range around the current row.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSortingEnabled(false);
    setMouseTracking(true);
    // Tab leaves the grid for the window's next control, as in every other
    // control: with thousands of rows, moving from cell to cell would keep a
    // keyboard user inside the grid.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both viewports feed eventFilter, the cells as rows 1 and up and the header as row 0.
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::onSectionResized);
    // Inserted columns start with no width set; every stored width is then applied again,
    // applyColumnWidth skipping those at -1.
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this] {
        widths_.resize(model_->gridCols(), -1);
        for (int c = 0; c < model_->gridCols(); ++c)
            applyColumnWidth(c);
    });
    connect(model_, &QAbstractItemModel::columnsRemoved, this,
            [this] { widths_.resize(model_->gridCols(), -1); });
    // Starts from the application palette's highlight colors.
    setHighLight(HighLightMode::Always);
}

double FlexGrid::twipsPerPixel() const
{
    return vbunits::twipsPerPixel(logicalDpiX());
}

int FlexGrid::toPixels(int twips) const
{
    // Rounds to the nearest pixel: if twipsPerPixel() is 15, 1440 twips give 96 pixels and 20
    // twips give 1.
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

void FlexGrid::setRows(int rows)
{
    model_->setGridRows(rows);
}

void FlexGrid::setCols(int cols)
{
    model_->setGridCols(cols);
    // Col and ColSel are held by the view, so they are pulled back inside a shrunk grid here.
    col_ = std::min(col_, Cols() - 1);
    colSel_ = std::min(colSel_, Cols() - 1);
}

void FlexGrid::AddItem(const QStringList& cells, int rowData)
{
    // Appends a single row with no name color.
    model_->appendRows({FlexGridRow{cells, rowData, QColor()}});
}

void FlexGrid::AddRows(const QList<FlexGridRow>& rows)
{
    model_->appendRows(rows);
}

void FlexGrid::AddRows(QList<FlexGridRow>&& rows)
{
    model_->appendRows(std::move(rows));
}

int FlexGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // A model row is one below the grid row; no current index reads as row 0, the header.
    return current.isValid() ? current.row() + 1 : 0;
}

// The other end of the selected run that holds the current row: with rows 3 to 7 selected, current
// 3 gives 7 and current 5 gives 3; with no such run, the current row itself.
int FlexGrid::RowSel() const
{
    const int row = Row();
    if (row == 0 || !selectionModel())
        return row;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.top() + 1 <= row && row <= range.bottom() + 1)
            return range.top() + 1 == row ? range.bottom() + 1 : range.top() + 1;
    }
    return row;
}

void FlexGrid::setRow(int row)
{
    // Row 0 or beyond the last clears the current row but leaves the selection as it stands.
    if (row < 1 || row >= Rows()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    // The cell taken is in column col_, kept within the columns.
    const QModelIndex idx = model_->index(row - 1, std::clamp(col_, 0, Cols() - 1));
    // Through the view, not its selection model alone: the row becomes the
    // one that Shift with the arrow keys extends a selection from, as after a
    // click on it.
    settingRow_ = true;
    setCurrentIndex(idx);
    settingRow_ = false;
}

QItemSelectionModel::SelectionFlags FlexGrid::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    // A row made current in code is selected alone, whatever keys are held.
    if (settingRow_)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTableView::selectionCommand(index, event);
}

void FlexGrid::setRowSel(int row)
{
    const int current = Row();
    // Needs a current row; the run goes from it to row across every column, and the current row
    // itself does not move.
    if (current == 0 || row < 1 || row >= Rows())
        return;
    const int top = std::min(current, row) - 1;
    const int bottom = std::max(current, row) - 1;
    const QItemSelection selection(model_->index(top, 0), model_->index(bottom, Cols() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QList<int> FlexGrid::selectedRows() const
{
    QList<int> rows;
    const int a = Row();
    const int b = RowSel();
    if (a < 1 || b < 1)
        return rows;
    // Every row from the lower end to the upper inclusive: Row 6 with RowSel 3 gives 3, 4, 5, 6.
    for (int r = std::min(a, b); r <= std::max(a, b); ++r)
        rows.append(r);
    return rows;
}

int FlexGrid::Col() const
{
    return col_;
}

void FlexGrid::setCol(int col)
{
    // Setting the column also collapses the column selection onto it.
    col_ = std::clamp(col, 0, Cols() - 1);
    colSel_ = col_;
}

int FlexGrid::ColSel() const
{
    return colSel_;
}

void FlexGrid::setColSel(int col)
{
    colSel_ = std::clamp(col, 0, Cols() - 1);
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    // A width set in code reads back exactly; otherwise the header's pixel size is converted, so a
    // rounding difference is possible.
    const int stored = widths_.value(col, -1);
    if (stored >= 0)
        return stored;
    return static_cast<int>(std::lround(horizontalHeader()->sectionSize(col) * twipsPerPixel()));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    // Clamped to 0 to 65535 twips; 0 hides the column instead of sizing it.
    widths_[col] = std::clamp(twips, 0, kMaxColumnTwips);
    applyColumnWidth(col);
}

void FlexGrid::applyColumnWidth(int col)
{
    const int twips = widths_.value(col, -1);
    if (twips < 0)
        return;
    // setColumnWidth and setColumnHidden report back through sectionResized; the flag stops
    // onSectionResized from replacing the exact twips with a value rounded from pixels.
    applyingWidth_ = true;
    if (twips == 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        // At least one pixel, so a small nonzero width never reaches 0 and looks the same as
        // hidden.
        setColumnWidth(col, std::max(1, toPixels(twips)));
    }
    applyingWidth_ = false;
}

void FlexGrid::onSectionResized(int col, int, int newSize)
{
    // A width dragged by hand: keep it in twips. Widths set in code keep
    // their exact value, so a stored width reads back unchanged.
    if (applyingWidth_ || col < 0 || col >= widths_.size())
        return;
    // A border dragged while the button is down: its release is no click.
    headerCaptionPressed_ = false;
    // Hiding a column reports a size of 0; the stored width is kept so the column can show again
    // at its old width.
    if (isColumnHidden(col))
        return;
    widths_[col] = static_cast<int>(std::lround(newSize * twipsPerPixel()));
}

int FlexGrid::Width() const
{
    // The width left for the columns: the viewport's largest width, less the vertical scroll bar's
    // space whenever that bar may appear.
    int pixels = maximumViewportSize().width();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        pixels -= verticalScrollBar()->sizeHint().width();
    return static_cast<int>(std::lround(std::max(pixels, 0) * twipsPerPixel()));
}

int FlexGrid::RowHeight(int row) const
{
    int pixels = 0;
    if (row == 0)
        // The height the header takes for what it shows now (its layout
        // follows a change of its captions or pictures only later).
        pixels = horizontalHeader()->sizeHint().height();
    else if (row > 0 && row < Rows())
        pixels = rowHeight(row - 1);
    // Pixels converted to twips; a row out of range reads 0.
    return static_cast<int>(std::lround(pixels * twipsPerPixel()));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 1 || row >= Rows())
        return;
    // The height is clamped like a column width, then kept at one pixel or more.
    QTableView::setRowHeight(row - 1, std::max(1, toPixels(std::clamp(twips, 0, kMaxColumnTwips))));
}

void FlexGrid::setRowsHeight(int twips)
{
    const int pixels = std::max(1, toPixels(std::clamp(twips, 0, kMaxColumnTwips)));
    QHeaderView* rows = verticalHeader();
    // The vertical header keeps sections no smaller than its minimum section size, so for a small
    // height the minimum is lowered before the default is set.
    if (rows->minimumSectionSize() > pixels)
        rows->setMinimumSectionSize(pixels);
    rows->setDefaultSectionSize(pixels);
}

void FlexGrid::setHighLight(HighLightMode mode)
{
    highLight_ = mode;
    QPalette pal = palette();
    const QPalette base = QApplication::palette(this);
    // The selection stays, but selected rows are painted with the base and text colors, looking
    // like the rest.
    if (mode == HighLightMode::Never) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Highlight, base.color(group, QPalette::Base));
            pal.setColor(group, QPalette::HighlightedText, base.color(group, QPalette::Text));
        }
    } else {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Highlight, base.color(group, QPalette::Highlight));
            pal.setColor(group, QPalette::HighlightedText,
                         base.color(group, QPalette::HighlightedText));
        }
    }
    setPalette(pal);
}

void FlexGrid::setRedraw(bool on)
{
    redraw_ = on;
    // With updates off nothing repaints; turning them on repaints the viewport once for all the
    // changes made meanwhile.
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void FlexGrid::setToolTipText(const QString& text)
{
    if (toolTipText_ == text)
        return;
    toolTipText_ = text;
    // Clearing the text hides a tooltip already showing the old one.
    if (text.isEmpty())
        QToolTip::hideText();
}

QString FlexGrid::toolTipMarkup(const QString& text)
{
    // Converts to rich text with the characters escaped, so markup-like text in the tooltip shows
    // as written.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void FlexGrid::Sort(int kind)
{
    // Sorts by the current column col_, not by the column under the mouse.
    model_->sortRows(col_, kind);
}

void FlexGrid::trackMouse(QObject* watched, QPoint pos)
{
    if (watched == horizontalHeader()->viewport()) {
        // On the header the row is 0 and the column is the section under the pointer, -1 past the
        // last one.
        mouseRow_ = 0;
        mouseCol_ = horizontalHeader()->logicalIndexAt(pos);
        return;
    }
    const QModelIndex idx = indexAt(pos);
    // Below the last row the row is -1, but the column still comes from x.
    mouseRow_ = idx.isValid() ? idx.row() + 1 : -1;
    mouseCol_ = idx.isValid() ? idx.column() : columnAt(pos.x());
}

int FlexGrid::headerBorderAt(int x) const
{
    // As the header itself tells a border from a caption: within the grip
    // margin of a section's edge.
    const QHeaderView* header = horizontalHeader();
    // Example: with a grip margin of 4 and a section starting at 100 with width 80, x of 178 is
    // its right border and x of 102 is the left border, which belongs to the visible column before
    // it.
    int visual = header->visualIndexAt(x);
    if (visual < 0)
        return -1;
    const int col = header->logicalIndex(visual);
    const int left = header->sectionViewportPosition(col);
    const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    bool atLeft = x < left + grip;
    bool atRight = x > left + header->sectionSize(col) - grip;
    if (header->isRightToLeft())
        std::swap(atLeft, atRight);
    if (atRight)
        return col;
    if (atLeft) {
        // Hidden columns to the left are skipped: the border belongs to the last visible column
        // before this one, and none exists before the first.
        while (visual > 0) {
            const int previous = header->logicalIndex(--visual);
            if (!header->isSectionHidden(previous))
                return previous;
        }
    }
    return -1;
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() || watched == horizontalHeader()->viewport()) {
        const bool onHeader = watched == horizontalHeader()->viewport();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            trackMouse(watched, me->position().toPoint());
            if (me->button() == Qt::LeftButton) {
                // A new click begins: a double click whose release went to a
                // modal box opened by its handler has ended long ago.
                releaseEndsDoubleClick_ = false;
                // Only a press on the cells holds the horizontal scroll, which scrollTo then keeps
                // in place.
                if (!onHeader)
                    holdScrollX_ = true;
                // A press at a border starts a resize, not a caption click; onSectionResized also
                // clears the flag once a drag begins.
                headerCaptionPressed_ = onHeader && mouseCol_ >= 0
                                        && headerBorderAt(me->position().toPoint().x()) < 0;
                headerPressedCol_ = headerCaptionPressed_ ? mouseCol_ : -1;
            }
            Q_EMIT gridMouseDown(me->button(), me->modifiers(), me->position().toPoint());
            // The view does not move the current row or the selection on a
            // right press: the handler of gridMouseDown decides what its menu
            // acts on.
            if (me->button() == Qt::RightButton)
                return true;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            trackMouse(watched, me->position().toPoint());
            // A double click is one click, then the double click: the release
            // that ends the double click is no second click. On the header,
            // only a press and release on one caption is a click.
            const bool click = !onHeader || (headerCaptionPressed_ && mouseCol_ == headerPressedCol_);
            // A click needs the left button and must not be the release that ends a double click.
            if (me->button() == Qt::LeftButton && !releaseEndsDoubleClick_ && click)
                Q_EMIT gridClick();
            // Every left release ends the press, click or not.
            if (me->button() == Qt::LeftButton) {
                releaseEndsDoubleClick_ = false;
                headerCaptionPressed_ = false;
                headerPressedCol_ = -1;
            }
            // A right release is kept from the view, as its press was.
            if (me->button() == Qt::RightButton)
                return true;
            break;
        }
        case QEvent::ToolTip: {
            // Only the cells show this tooltip; the header keeps its own behaviour.
            if (watched != viewport())
                break;
            auto* he = static_cast<QHelpEvent*>(event);
            if (toolTipText_.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(he->globalPos(), toolTipMarkup(toolTipText_), viewport());
            // Handled here so the view shows no tooltip of its own for the item.
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            trackMouse(watched, me->position().toPoint());
            // Marks the coming release as the end of a double click, so it raises no gridClick.
            if (me->button() == Qt::LeftButton)
                releaseEndsDoubleClick_ = true;
            // A double click on a column border fits the column to its
            // content; it is no double click on the grid.
            if (onHeader && headerBorderAt(me->position().toPoint().x()) >= 0)
                break;
            Q_EMIT gridDblClick();
            break;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            trackMouse(watched, me->position().toPoint());
            // buttons() reports the buttons held during the move, not one that changed.
            Q_EMIT gridMouseMove(me->buttons(), me->modifiers(), me->position().toPoint());
            break;
        }
        default:
            break;
        }
    }
    // Every event also reaches the base class, except the right-button presses and releases and
    // the cell tooltips returned above.
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // The keys move the current cell: the view follows it sideways again.
    holdScrollX_ = false;
    // Emitted before the view acts on the key, so a handler still sees Row() as it was before the
    // move.
    Q_EMIT gridKeyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
    // Home shows the first column again, whatever column the current cell is in.
    if (event->key() == Qt::Key_Home)
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // After a click, the view would bring the clicked cell's column, or the
    // row's current cell's column cut by the grid's edge, into view (also
    // once the double-click time has passed) and push the first columns out;
    // with no horizontal scroll bar nothing would bring them back.
    const int x = horizontalScrollBar()->value();
    // The view scrolls as it would, then the horizontal position is put back while the hold from a
    // click lasts; a key press lifts it.
    QTableView::scrollTo(index, hint);
    if (holdScrollX_)
        horizontalScrollBar()->setValue(x);
}
