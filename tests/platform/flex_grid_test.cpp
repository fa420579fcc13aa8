/*
 * Tests FlexGrid, a grid whose row 0 is a header row and whose data rows start at 1, by driving it
 * through its setters and reading back through its getters and its item model. The model returned
 * by gridModel() has no header row, so model row r is grid row r + 1, and header text and style
 * appear as horizontal header data. Column widths are set and read in twips, at 15 twips a pixel
 * at 96 dpi. The mouse tests first show the grid and wait for it to be exposed, then send QTest
 * events to its viewports and count its signals with QSignalSpy. Each test builds its own grid, so
 * no state is shared between tests.
 */
#include "platform/widgets/flex_grid.h"

#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// Gathers one column's text from row 1 to the last row, leaving out header row 0; a grid with only
// its header row gives an empty list.
QStringList column(const FlexGrid& grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r)
        out << grid.TextMatrix(r, col);
    return out;
}

// Gathers the row data of every data row, in grid order, leaving out header row 0.
QList<int> rowDatas(const FlexGrid& grid)
{
    QList<int> out;
    for (int r = 1; r < grid.Rows(); ++r)
        out << grid.RowData(r);
    return out;
}

// A grid of width 400 pixels for the columns: 6000 twips at 96 dpi.
void sizeForColumns(FlexGrid& grid, int pixels)
{
    // Without a frame or a vertical scroll bar, the whole widget width goes to the column area,
    // which is what Width() reports.
    grid.setFrameShape(QFrame::NoFrame);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(pixels, 300);
}

// A shown grid of two columns and `rows` rows, each numbered in column 0 and
// in its row data.
void showNumberedRows(FlexGrid& grid, int rows)
{
    // Row data equals the loop index, so grid row i + 1 holds the text "i" in column 0 and row
    // data i.
    grid.setCols(2);
    for (int i = 0; i < rows; ++i)
        grid.AddItem({QString::number(i), "x"}, i);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
}

} // namespace

TEST(FlexGrid, ModelKeepsItsContractThroughEveryOperation)
{
    FlexGrid grid;
    // Fatal mode stops at the first break of the model contract; the tester is attached before any
    // change, so it checks every signal that the calls below emit.
    QAbstractItemModelTester tester(grid.gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setCols(4);
    // Each entry is {cells, row data, colour}; the second row has five cells against four columns,
    // so the surplus cell must be dropped without breaking the model.
    grid.AddRows({{{"b", "2"}, 0, QColor(Qt::red)}, {{"a", "10", "x", "y", "extra"}, 1, {}}});
    grid.AddItem({"c", "9"}, 2);
    grid.setTextMatrix(2, 2, "z");
    grid.setCol(1);
    grid.Sort(flexsort::NumericAscending);
    // Shrinking and then growing both dimensions, and finally setRows(1), which removes every data
    // row but keeps the header row.
    grid.setCols(2);
    grid.setCols(6);
    grid.setRows(2);
    grid.setRows(5);
    grid.setRows(1);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Cols(), 6);
}

TEST(FlexGrid, RowZeroIsTheHeaderRow)
{
    FlexGrid grid;
    // A new grid has only its header row and a single column.
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Cols(), 1);
    grid.setCols(3);
    // Leading spaces in header captions are kept as written.
    grid.setTextMatrix(0, 0, "   Document");
    grid.setTextMatrix(0, 1, " Title");
    grid.AddItem({"a.doc", "Report", "x", "surplus"}, 7);
    grid.AddItem({"b.doc"}, 8);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 0), "   Document");
    // Text written to row 0 comes out as the model's horizontal header data, not as a model row.
    EXPECT_EQ(grid.gridModel()->headerData(1, Qt::Horizontal).toString(), " Title");
    EXPECT_EQ(grid.TextMatrix(1, 1), "Report");
    EXPECT_EQ(grid.TextMatrix(1, 2), "x");
    EXPECT_EQ(grid.TextMatrix(1, 3), "");      // the surplus cell is dropped
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 1), "");      // missing cells are empty
    EXPECT_EQ(grid.TextMatrix(5, 0), "");      // outside: empty, no crash
    EXPECT_EQ(grid.RowData(2), 8);
    grid.setRows(1);
    EXPECT_EQ(grid.TextMatrix(0, 1), " Title"); // emptying keeps the header row
    // With no data rows left, there is no current row, and Row() reads 0.
    EXPECT_EQ(grid.Row(), 0);
}

TEST(FlexGrid, SortKindsOrderRowsAndKeepRowData)
{
    struct Case {
        int kind;
        QStringList expected;
        QList<int> rowData;
    };
    // Cells "2", "10", "9", "" with row data 0..3.
    const Case cases[] = {
        {flexsort::NumericAscending, {"", "2", "9", "10"}, {3, 0, 2, 1}},
        {flexsort::NumericDescending, {"10", "9", "2", ""}, {1, 2, 0, 3}},
        {flexsort::TextAscending, {"", "10", "2", "9"}, {3, 1, 0, 2}},
        {flexsort::TextDescending, {"9", "2", "10", ""}, {2, 0, 1, 3}},
        {0, {"2", "10", "9", ""}, {0, 1, 2, 3}}, // unknown kind: no change
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setCols(2);
        grid.AddRows({{{"a", "2"}, 0, {}}, {{"b", "10"}, 1, {}}, {{"c", "9"}, 2, {}},
                      {{"d", ""}, 3, {}}});
        // Before the sort, grid row 2 is "b"; the loop checks that the colour moves with the row,
        // for example to row 4 after NumericAscending, instead of staying at row 2.
        grid.setCellForeColor(2, 0, Qt::blue); // row "b"
        grid.setCol(1);
        grid.Sort(c.kind);
        EXPECT_EQ(column(grid, 1), c.expected) << c.kind;
        EXPECT_EQ(rowDatas(grid), c.rowData) << c.kind;
        for (int r = 1; r < grid.Rows(); ++r) {
            const bool isB = grid.TextMatrix(r, 0) == "b";
            EXPECT_EQ(grid.CellForeColor(r, 0) == QColor(Qt::blue), isB) << c.kind << " row " << r;
        }
    }
}

TEST(FlexGrid, TextSortTakesCaseIntoAccountAndIsStable)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.AddRows({{{"1", "b"}, 0, {}}, {{"2", "B"}, 1, {}}, {{"3", "a"}, 2, {}}, {{"4", "b"}, 3, {}}});
    grid.setCol(1);
    grid.Sort(flexsort::TextAscending);
    // The comparison takes case into account: "B" comes before "a" because upper-case letters
    // precede lower-case ones. The two "b" rows keep their order, 1 before 4.
    EXPECT_EQ(column(grid, 1), QStringList({"B", "a", "b", "b"}));
    EXPECT_EQ(column(grid, 0), QStringList({"2", "3", "1", "4"}));
}

TEST(FlexGrid, NumericSortReadsLeadingNumbers)
{
    FlexGrid grid;
    grid.setCols(1);
    for (const char* text : {"1e3", " 12 pages", "-4", "3.5", "abc", "0x10"})
        grid.AddItem({text});
    grid.Sort(flexsort::NumericAscending);
    // Each cell is read by its leading number: " 12 pages" gives 12, "1e3" gives 1000, "0x10"
    // stops at the x and gives 0, and "abc" gives 0. The two zeros keep their insertion order, abc
    // before 0x10.
    EXPECT_EQ(column(grid, 0), QStringList({"-4", "abc", "0x10", "3.5", " 12 pages", "1e3"}));
}

TEST(FlexGrid, ColumnWidthsReadBackExactlyInTwips)
{
    struct Case {
        int set;
        int read;
        bool hidden;
    };
    // The width read back is the one set, even when it is not a whole number of pixels (857 twips
    // is about 57.1 px). Zero or a negative width hides the column and reads 0, and a huge width
    // reads 65535.
    const Case cases[] = {
        {1000, 1000, false}, {1, 1, false}, {857, 857, false}, {15, 15, false},
        {0, 0, true}, {-20, 0, true}, {10'000'000, 65535, false},
    };
    FlexGrid grid;
    grid.setCols(2);
    for (const Case& c : cases) {
        grid.setColWidth(1, c.set);
        EXPECT_EQ(grid.ColWidth(1), c.read) << c.set;
        EXPECT_EQ(grid.isColumnHidden(1), c.hidden) << c.set;
    }
    grid.setColWidth(1, 1500);
    EXPECT_FALSE(grid.isColumnHidden(1));
    // 1500 twips / 15 twips a pixel = 100 px.
    EXPECT_EQ(grid.columnWidth(1), 100); // 1500 twips, 15 twips a pixel at 96 dpi
}

TEST(FlexGrid, HandDraggedWidthIsKeptInTwips)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.setColWidth(1, 1000);
    grid.horizontalHeader()->resizeSection(1, 80);
    // A section dragged to 80 px reads as 80 * 15 = 1200 twips.
    EXPECT_EQ(grid.ColWidth(1), 1200);
    // After a manual resize, setting 1000 again reads exactly 1000, not a value rounded through
    // pixels.
    grid.setColWidth(1, 1000); // the stored width returns exactly
    EXPECT_EQ(grid.ColWidth(1), 1000);
}

TEST(FlexGrid, WidthIsTheColumnAreaInTwips)
{
    FlexGrid grid;
    sizeForColumns(grid, 400);
    // 400 px * 15 twips a pixel = 6000 twips.
    EXPECT_EQ(grid.Width(), 6000);
}

TEST(FlexGrid, HeaderStyleShowsInTheModel)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setHeaderBold(2, true);
    grid.setCellPicture(2, HeaderPicture::Up);
    // Row 0 in setCellForeColor addresses the header caption, so the colour shows in the header's
    // ForegroundRole for column 1.
    grid.setCellForeColor(0, 1, QColor(0, 0, 255));
    const QAbstractItemModel* model = grid.gridModel();
    EXPECT_TRUE(model->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
    const QPixmap arrow = model->headerData(2, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(arrow.size(), QSize(10, 9));
    EXPECT_EQ(grid.CellPicture(2), HeaderPicture::Up);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(0, 0, 255));
    // HeaderPicture::None removes the decoration entirely, rather than leaving an empty pixmap.
    grid.setCellPicture(2, HeaderPicture::None);
    EXPECT_FALSE(model->headerData(2, Qt::Horizontal, Qt::DecorationRole).isValid());
}

TEST(FlexGrid, CellAlignmentFollowsTheColumn)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.setColAlignment(1, CellAlignment::Centre);
    grid.AddItem({"a", "3"});
    const QAbstractItemModel* model = grid.gridModel();
    const auto align = [&](int col) {
        // Model row 0 is grid row 1, the row just added.
        return model->data(model->index(0, col), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_TRUE(align(0) & Qt::AlignLeft);
    EXPECT_TRUE(align(1) & Qt::AlignHCenter);
}

TEST(FlexGrid, RowAndRowSelSpanTheSelection)
{
    FlexGrid grid;
    grid.setCols(3);
    for (int i = 0; i < 5; ++i)
        grid.AddItem({QString::number(i)}, i);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_TRUE(grid.selectedRows().isEmpty());
    // setRow moves both the current row and the selection anchor, so RowSel follows it.
    grid.setRow(4);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.RowSel(), 4);
    // setRowSel extends the selection from the current row in either direction; selectedRows lists
    // it in ascending order.
    grid.setRowSel(2);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(grid.selectedRows(), QList<int>({2, 3, 4}));
    // Only rows 1 to 5 exist, so row 9 clears the current row instead of moving it.
    grid.setRow(9); // outside: no current row
    EXPECT_EQ(grid.Row(), 0);
}

TEST(FlexGrid, MouseEventsSetMouseRowAndCol)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.setColWidth(0, 1500);
    grid.setColWidth(1, 1500);
    grid.AddItem({"a", "b"});
    grid.AddItem({"c", "d"});
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &FlexGrid::gridClick);
    // Model index (1, 1) is grid row 2, which is why MouseRow reads 2.
    const QRect cell = grid.visualRect(grid.gridModel()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid.MouseRow(), 2);
    EXPECT_EQ(grid.MouseCol(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.Row(), 2);
    QHeaderView* header = grid.horizontalHeader();
    // A click on a header caption also emits gridClick, and reports MouseRow 0.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
    EXPECT_EQ(grid.MouseRow(), 0);
    EXPECT_EQ(grid.MouseCol(), 1);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(FlexGrid, HighLightNeverHidesTheSelectionColour)
{
    FlexGrid grid;
    grid.setHighLight(HighLightMode::Never);
    // With Never, the selection highlight is painted in the base colour, so selected rows look
    // unselected.
    EXPECT_EQ(grid.palette().color(QPalette::Active, QPalette::Highlight),
              grid.palette().color(QPalette::Active, QPalette::Base));
    grid.setHighLight(HighLightMode::Always);
    EXPECT_NE(grid.palette().color(QPalette::Active, QPalette::Highlight),
              grid.palette().color(QPalette::Active, QPalette::Base));
}

TEST(FlexGrid, RightButtonLeavesTheSelectionAndReportsTheMouseRow)
{
    FlexGrid grid;
    showNumberedRows(grid, 4);
    grid.setRow(1);
    grid.setRowSel(2);
    QSignalSpy downs(&grid, &FlexGrid::gridMouseDown);
    // Model row 3 is grid row 4; the right press reports that row but leaves rows 1 and 2
    // selected.
    const QRect cell = grid.visualRect(grid.gridModel()->index(3, 0));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.first().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(grid.MouseRow(), 4);
    EXPECT_EQ(grid.selectedRows(), QList<int>({1, 2}));
}

TEST(FlexGrid, ToolTipTextIsKeptUntilChanged)
{
    FlexGrid grid;
    EXPECT_EQ(grid.ToolTipText(), "");
    grid.setToolTipText("a long cell text");
    EXPECT_EQ(grid.ToolTipText(), "a long cell text");
    grid.setToolTipText("");
    EXPECT_EQ(grid.ToolTipText(), "");
}

TEST(FlexGrid, IndexesOutsideTheGridChangeNothing)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.AddItem({"a", "b"}, 5);
    // The pairs are a negative row, a negative column, one past the last row (Rows() is 2), one
    // past the last column, and a huge index. Every setter must ignore them, and every getter must
    // return its empty value.
    for (const auto& [row, col] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1 << 30, 1 << 30}}) {
        grid.setTextMatrix(row, col, "x");
        grid.setRowData(row, 9);
        grid.setCellForeColor(row, col, Qt::red);
        grid.setColWidth(col, 100);
        grid.setCellPicture(col, HeaderPicture::Up);
        grid.setHeaderBold(col, true);
        grid.setRowHeight(row, 300);
        EXPECT_EQ(grid.TextMatrix(row, col), "") << row << "," << col;
        EXPECT_FALSE(grid.CellForeColor(row, col).isValid());
        // Column 0 is in range for some pairs, so setColWidth(0, 100) really applies; only
        // out-of-range columns are checked for zero width and no picture.
        if (col < 0 || col >= grid.Cols()) {
            EXPECT_EQ(grid.CellPicture(col), HeaderPicture::None);
            EXPECT_EQ(grid.ColWidth(col), 0);
        }
    }
    EXPECT_EQ(grid.TextMatrix(1, 0), "a");
    EXPECT_EQ(grid.TextMatrix(0, 0), "");
    grid.setCol(7);
    // Column 7 does not exist; Col() reads back 1, the last column.
    EXPECT_EQ(grid.Col(), 1);
    // A negative row count still keeps the header row, and a column count of 0 still keeps one
    // column; RowData on a removed row reads 0.
    grid.setRows(-3);
    EXPECT_EQ(grid.Rows(), 1);
    grid.setCols(0);
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.RowData(1), 0);
}

TEST(FlexGrid, RowsHandedOverKeepTheirOrderAndShareNothingWithTheCaller)
{
    // The same rows, copied or handed over, in one insertion after a first row.
    for (const bool remis : {false, true}) {
        FlexGrid grid;
        grid.setCols(3);
        QSignalSpy inserts(grid.gridModel(), &QAbstractItemModel::rowsInserted);
        grid.AddItem({"first"}, 9);
        const QStringList gardee = {"b", "2", "x"};
        QList<FlexGridRow> rows = {{gardee, 1, QColor(Qt::red)}, {{"a"}, 0, {}}, {{"c", "1", "y", "extra"}, 2, {}}};
        if (remis)
            grid.AddRows(std::move(rows));
        else
            grid.AddRows(rows);
        // Two insertions: one from AddItem and one for the whole AddRows batch, whether the list
        // is copied or moved.
        EXPECT_EQ(inserts.count(), 2) << remis;
        EXPECT_EQ(column(grid, 0), QStringList({"first", "b", "a", "c"})) << remis;
        EXPECT_EQ(rowDatas(grid), QList<int>({9, 1, 0, 2})) << remis;
        // The one-cell row is padded to three empty-filled cells, and the four-cell row is cut to
        // three.
        EXPECT_EQ(grid.RowCells(3), QStringList({"a", "", ""})) << remis;
        EXPECT_EQ(grid.RowCells(4), QStringList({"c", "1", "y"})) << remis;
        // The row's colour applies to its cell in column 0.
        EXPECT_EQ(grid.CellForeColor(2, 0), QColor(Qt::red)) << remis;
        // Row 0 is the header row and row 5 is past the end; RowCells gives an empty list for
        // both.
        EXPECT_TRUE(grid.RowCells(0).isEmpty());
        EXPECT_TRUE(grid.RowCells(5).isEmpty());
        // A cell changed in the grid leaves the caller's list as it was, and
        // a list read from the grid keeps its cells when the grid changes.
        const QStringList lue = grid.RowCells(2);
        grid.setTextMatrix(2, 1, "changed");
        EXPECT_EQ(gardee, QStringList({"b", "2", "x"})) << remis;
        EXPECT_EQ(lue, QStringList({"b", "2", "x"})) << remis;
        EXPECT_EQ(grid.TextMatrix(2, 1), "changed") << remis;
    }
}

TEST(FlexGrid, SortingRowsAlreadyInOrderMovesNothing)
{
    const struct {
        int kind;
        QStringList cells;
        bool moves;
    } cases[] = {
        {flexsort::TextAscending, {"a", "b", "b", "c"}, false},
        {flexsort::TextDescending, {"c", "b", "b", "a"}, false},
        {flexsort::NumericAscending, {"1", "1", "2", "10"}, false},
        {flexsort::NumericDescending, {"10", "2", "x", ""}, false}, // "x" and "" both read as 0
        {flexsort::TextAscending, {"a", "c", "b", "d"}, true},
        {flexsort::NumericAscending, {"10", "9", "9", "11"}, true},
    };
    for (const auto& c : cases) {
        FlexGrid grid;
        grid.setCols(2);
        QList<FlexGridRow> rows;
        for (int i = 0; i < c.cells.size(); ++i)
            rows.append({{QString::number(i), c.cells[i]}, i, {}});
        grid.AddRows(rows);
        // Grid row 2 holds "1" in column 0; the last check confirms that the current row moves
        // with this row.
        grid.setRow(2);
        QSignalSpy layouts(grid.gridModel(), &QAbstractItemModel::layoutChanged);
        grid.setCol(1);
        grid.Sort(c.kind);
        // Sort emits layoutChanged only when some row actually changes place.
        EXPECT_EQ(layouts.count(), c.moves ? 1 : 0) << c.kind << c.cells.join(',').toStdString();
        // Stable either way: rows with equal keys keep their order.
        QList<int> ordre(c.cells.size());
        std::iota(ordre.begin(), ordre.end(), 0);
        std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) {
            if (c.kind == flexsort::NumericAscending)
                return c.cells[a].toDouble() < c.cells[b].toDouble();
            if (c.kind == flexsort::NumericDescending)
                return c.cells[a].toDouble() > c.cells[b].toDouble();
            return c.kind == flexsort::TextAscending ? c.cells[a] < c.cells[b] : c.cells[a] > c.cells[b];
        });
        QStringList premiers;
        for (int i : ordre)
            premiers << QString::number(i);
        EXPECT_EQ(column(grid, 0), premiers) << c.kind;
        // The current row follows its row.
        EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), "1") << c.kind;
    }
}

// On the header a click is a press and a release on one caption: the gestures
// on a column border, and a press dragged to another caption, are none.
TEST(FlexGrid, OnlyAPressAndReleaseOnOneCaptionIsAHeaderClick)
{
    FlexGrid grid;
    grid.setCols(3);
    for (int c = 0; c < 3; ++c)
        grid.setColWidth(c, 1500);
    grid.AddItem({"a", "b", "c"});
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.horizontalHeader();
    QWidget* bar = header->viewport();
    const int y = header->height() / 2;
    // A caption point is 30 px inside a section; a border point is the last pixel of a section,
    // where the header reacts as on a resize handle.
    const auto caption = [&](int col) { return QPoint(header->sectionViewportPosition(col) + 30, y); };
    const auto border = [&](int col) {
        return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) - 1, y);
    };
    struct Case {
        const char* gesture;
        std::function<void()> run;
        int clicks;
    };
    const Case cases[] = {
        {"click on a caption", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, caption(1)); }, 1},
        {"press on one caption, release on another", [&] {
             QTest::mousePress(bar, Qt::LeftButton, {}, caption(0));
             QTest::mouseMove(bar, caption(1));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, caption(1));
         }, 0},
        {"press and release on a border", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, border(0)); }, 0},
        {"border dragged", [&] {
             const QPoint from = border(0);
             QTest::mousePress(bar, Qt::LeftButton, {}, from);
             QTest::mouseMove(bar, from + QPoint(25, 0));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(25, 0));
         }, 0},
    };
    for (const Case& c : cases) {
        QSignalSpy clicks(&grid, &FlexGrid::gridClick);
        c.run();
        EXPECT_EQ(clicks.count(), c.clicks) << c.gesture;
    }
    // The border dragged gave the column its new width.
    EXPECT_GT(grid.ColWidth(0), 1500);
}

// A modal box that the double click's handler opens takes the release that
// ends the double click; the grid's next click is a click all the same.
TEST(FlexGrid, AModalBoxBetweenPressAndReleaseLeavesTheNextClickAClick)
{
    FlexGrid grid;
    showNumberedRows(grid, 3);
    // While installed, interaction() goes through WidgetInteraction, so inform opens a modal box.
    WidgetInteraction boxes;
    ScopedInteraction installed(boxes);
    int shown = 0;
    QObject::connect(&grid, &FlexGrid::gridDblClick, &grid, [&] {
        // The zero-delay timer is queued before inform blocks, so it runs while the box is open.
        // If no modal QMessageBox is active, it returns early, shown stays 0, and the assertion
        // fails.
        QTimer::singleShot(0, &grid, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++shown;
            // The user lets go of the button over the box, then presses Enter.
            QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
            QTest::keyClick(box, Qt::Key_Return);
        });
        interaction().inform(QStringLiteral("Vardolin - 1.0.0"), QStringLiteral("Unknown directory"));
    });
    // Converts a grid row to the centre of its cell in column 0, using model row row - 1.
    const auto centre = [&](int row) { return grid.visualRect(grid.gridModel()->index(row - 1, 0)).center(); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1));
    // The click followed by the double click on row 1 emits gridDblClick, which opens the box.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(1));
    ASSERT_EQ(shown, 1);

    // The spy is created after the double click, so it counts only the clicks that follow it.
    QSignalSpy clicks(&grid, &FlexGrid::gridClick);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(3));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.MouseRow(), 3);
}
