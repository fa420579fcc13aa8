// The file grid: a table whose row 0 is the header row and whose other rows
// hold one file each. It keeps the vocabulary the windows use (Rows, Cols,
// TextMatrix, RowData, Row/RowSel, Col/ColSel, ColWidth in twips with 0 for a
// hidden column, the header picture, HighLight, the sort kinds 3/4/7/8) over a
// QAbstractTableModel that stores each row as a list of cells and a QTableView.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableView>

#include <optional>

// Sort kinds of the grid, as stored in the sort state of the windows.
namespace flexsort {
inline constexpr int NumericAscending = 3;
inline constexpr int NumericDescending = 4;
inline constexpr int TextAscending = 7;
inline constexpr int TextDescending = 8;
} // namespace flexsort

// Alignment of the data cells of a column.
enum class CellAlignment { Left, Centre };

// Picture shown at the left of a header cell.
enum class HeaderPicture { None, Up, Down };

// Whether selected cells are drawn highlighted.
enum class HighLightMode { Never, Always };

// One data row: its cells in column order and its row data.
struct FlexGridRow {
    QStringList cells;
    int rowData = 0;
    // Text colour of the cell in column 0; invalid means the default colour.
    QColor nameColor;
};

// The data: header cells as the header row, data rows as cell lists.
// Row r of the model is grid row r + 1.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Counts in grid terms: Rows includes the header row, so it is at least 1.
    int gridRows() const { return static_cast<int>(rows_.size()) + 1; }
    int gridCols() const { return static_cast<int>(columns_.size()); }
    void setGridRows(int rows);
    void setGridCols(int cols);

    QString text(int row, int col) const;
    // Every cell of a data row, as one shared list (no cell is copied); empty
    // for the header row or a row outside the grid.
    QStringList rowCells(int row) const;
    void setText(int row, int col, const QString& text);
    int rowData(int row) const;
    void setRowData(int row, int value);

    void appendRows(const QList<FlexGridRow>& rows);
    // The same, taking the cells over instead of copying them.
    void appendRows(QList<FlexGridRow>&& rows);
    // Inserts one data row so that it becomes grid row `row` (Rows() appends).
    void insertGridRow(int row, const FlexGridRow& data);
    // Removes one data row; the header row stays.
    void removeGridRow(int row);
    // Exchanges two data rows whole: cells, row data, colours and marks.
    void swapGridRows(int a, int b);
    // A row drawn struck through; the mark moves with its row.
    bool strikeOut(int row) const;
    void setStrikeOut(int row, bool on);

    CellAlignment alignment(int col) const;
    void setAlignment(int col, CellAlignment alignment);
    bool headerBold(int col) const;
    void setHeaderBold(int col, bool bold);
    HeaderPicture headerPicture(int col) const;
    void setHeaderPicture(int col, HeaderPicture picture);
    Qt::Alignment headerAlignment(int col) const;
    void setHeaderAlignment(int col, Qt::Alignment alignment);
    // Text colour of one cell; row 0 is the header cell. Invalid: default.
    QColor foreColor(int row, int col) const;
    void setForeColor(int row, int col, const QColor& color);

    // Stable sort of the data rows by one column with a sort kind
    // (3/4 numeric, 7/8 text, case taken into account). Every row keeps its
    // row data and colours. Other kinds are ignored.
    void sortRows(int col, int kind);

private:
    struct Row {
        QStringList cells;
        int rowData = 0;
        QList<QColor> colors; // sized lazily
        bool strikeOut = false;
    };
    struct Column {
        QString header;
        CellAlignment alignment = CellAlignment::Left;
        bool headerBold = false;
        HeaderPicture picture = HeaderPicture::None;
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor headerColor;
    };
    bool validCell(int row, int col) const;
    template <typename Rows>
    void appendRowsFrom(Rows&& rows);

    QList<Row> rows_;
    QList<Column> columns_;
};

// The grid widget. Event signals carry the grid's own terms; gridMouseDown
// is emitted before the view moves the current row (the view never moves it
// on a right-button press: the signal's handler may), gridClick on the
// release of the left button. On the header row a click is a press and a
// release on one caption: the press and release that drag a column border,
// or double-click it, are no click. Tab and Shift+Tab move between the
// window's controls, not between cells.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel* gridModel() const { return model_; }

    int Rows() const { return model_->gridRows(); }
    void setRows(int rows);
    int Cols() const { return model_->gridCols(); }
    void setCols(int cols);

    QString TextMatrix(int row, int col) const { return model_->text(row, col); }
    void setTextMatrix(int row, int col, const QString& text) { model_->setText(row, col, text); }
    int RowData(int row) const { return model_->rowData(row); }
    // The cells of a data row, column 0 first (TextMatrix of every column).
    QStringList RowCells(int row) const { return model_->rowCells(row); }
    void setRowData(int row, int value) { model_->setRowData(row, value); }

    // One row at the end; missing cells are empty, extra cells are dropped.
    void AddItem(const QStringList& cells, int rowData = 0);
    // Many rows at the end in one insertion.
    void AddRows(const QList<FlexGridRow>& rows);
    void AddRows(QList<FlexGridRow>&& rows);
    // One row inserted so that it becomes grid row `row` (Rows() appends).
    void AddItemAt(int row, const QStringList& cells, int rowData = 0) { model_->insertGridRow(row, FlexGridRow{cells, rowData, {}}); }
    // Removes one data row.
    void RemoveItem(int row) { model_->removeGridRow(row); }

    // Current cell and the other corner of the selection. Row 0 means no data
    // row is current.
    int Row() const;
    // Selects that row alone and makes it the row the keys extend a selection
    // from (Shift+Down), as a click on it does.
    void setRow(int row);
    int RowSel() const;
    void setRowSel(int row);
    int Col() const;
    void setCol(int col);
    int ColSel() const;
    void setColSel(int col);
    // The data rows from Row to RowSel, in ascending order; empty without any.
    QList<int> selectedRows() const;

    // Width of a column in twips; 0 hides the column. A negative width is
    // taken as 0; widths are kept exactly as set so they read back unchanged.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // The width of the area the columns share, in twips.
    int Width() const;
    // Height of a row in twips (row 0: the header row).
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // The height of every data row, those added later included, in twips.
    void setRowsHeight(int twips);

    CellAlignment ColAlignment(int col) const { return model_->alignment(col); }
    void setColAlignment(int col, CellAlignment a) { model_->setAlignment(col, a); }
    bool HeaderBold(int col) const { return model_->headerBold(col); }
    void setHeaderBold(int col, bool bold) { model_->setHeaderBold(col, bold); }
    HeaderPicture CellPicture(int col) const { return model_->headerPicture(col); }
    void setCellPicture(int col, HeaderPicture p) { model_->setHeaderPicture(col, p); }
    void setHeaderAlignment(int col, Qt::Alignment a) { model_->setHeaderAlignment(col, a); }
    QColor CellForeColor(int row, int col) const { return model_->foreColor(row, col); }
    void setCellForeColor(int row, int col, const QColor& c) { model_->setForeColor(row, col, c); }

    HighLightMode HighLight() const { return highLight_; }
    void setHighLight(HighLightMode mode);
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);

    // The text shown as the tooltip over the cells ("" shows none).
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& text);
    // What the tooltip window is given for a tooltip text: the text escaped and
    // marked as rich text, so that cell data is always shown literally (a value
    // such as "<b>x</b>" is never rendered as markup).
    static QString toolTipMarkup(const QString& text);

    // Sorts the data rows by the current column (Col) with a sort kind.
    void Sort(int kind);

    // Cell under the mouse at the last mouse event: row 0 is the header row;
    // -1 when the mouse was outside the rows or columns.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // Twips in one pixel on this widget's screen (15 at 96 dpi).
    double twipsPerPixel() const;

Q_SIGNALS:
    // Emitted after MouseRow/MouseCol are set from the event.
    void gridClick();
    void gridDblClick();
    void gridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void gridMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void gridKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

public:
    // Scrolls vertically as asked; sideways only when the keys moved the
    // current cell since the last click on the rows, so that a click never
    // takes the first columns out of view.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void applyColumnWidth(int col);
    void trackMouse(QObject* watched, QPoint pos);
    // The column whose right border lies under x on the header (the border
    // that a press there drags); -1 when x is on a caption.
    int headerBorderAt(int x) const;
    void onSectionResized(int col, int oldSize, int newSize);
    int toPixels(int twips) const;
    void selectRange();

    FlexGridModel* model_;
    QList<int> widths_;          // twips, -1 = never set
    HighLightMode highLight_ = HighLightMode::Always;
    bool redraw_ = true;
    bool applyingWidth_ = false;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool releaseEndsDoubleClick_ = false; // the next left release ends a double click
    // The left press on the header was on a caption (not a border), and no
    // column was resized since: its release on the same caption is a click.
    bool headerCaptionPressed_ = false;
    int headerPressedCol_ = -1;
    int col_ = 0, colSel_ = 0;
    // From a left press on the rows to the next key, scrollTo keeps the
    // view's sideways position.
    bool holdScrollX_ = false;
    // setRow is making a row current.
    bool settingRow_ = false;
    QString toolTipText_;
};
