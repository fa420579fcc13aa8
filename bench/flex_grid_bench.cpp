// Filling and sorting the file grid with a large folder's rows.
#include "platform/widgets/flex_grid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// 7919 is prime and divides none of the sizes used, so cle runs through 0 to n-1 scrambled. For
// n=1000, i=1 gives 919 and i=2 gives 838. The row data is i.
QList<FlexGridRow> lignes(int n)
{
    QList<FlexGridRow> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int cle = (i * 7919) % n;
        out.append({{QStringLiteral("file%1.doc").arg(cle), QStringLiteral("Title %1").arg(cle % 977),
                     QString::number(cle % 1000), QStringLiteral("2003/11/28 17:04:09")},
                    i,
                    {}});
    }
    return out;
}

void FillGrid(benchmark::State& state)
{
    const QList<FlexGridRow> rows = lignes(static_cast<int>(state.range(0)));
    FlexGrid grid;
    grid.setCols(4);
    for (auto _ : state) {
        // Cutting back to one row before each fill makes every round add the same n rows.
        grid.setRows(1);
        // Redraw stays off while the rows are added, and is switched back on inside the timing.
        grid.setRedraw(false);
        grid.AddRows(rows);
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FillGrid)->Arg(1000)->Arg(20000);

void SortGrid(benchmark::State& state)
{
    const QList<FlexGridRow> rows = lignes(static_cast<int>(state.range(0)));
    const int kind = static_cast<int>(state.range(1));
    FlexGrid grid;
    grid.setCols(4);
    // The numeric sort works on the third column (cle % 1000 as text), the text sort on the
    // titles.
    grid.setCol(kind == flexsort::NumericAscending ? 2 : 1);
    for (auto _ : state) {
        // The refill happens outside the timing so only Sort is measured. Each round starts from
        // unsorted rows.
        state.PauseTiming();
        grid.setRows(1);
        grid.AddRows(rows);
        state.ResumeTiming();
        grid.Sort(kind);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortGrid)
    ->Args({20000, flexsort::NumericAscending})
    ->Args({20000, flexsort::TextAscending});

// Every row two lines high, as the scan's end step sets them when the rows
// show more than one line of text.
void RowHeights(benchmark::State& state)
{
    const QList<FlexGridRow> rows = lignes(static_cast<int>(state.range(0)));
    FlexGrid grid;
    grid.setCols(4);
    grid.show();
    for (auto _ : state) {
        state.PauseTiming();
        grid.setRows(1);
        grid.AddRows(rows);
        state.ResumeTiming();
        grid.setRedraw(false);
        // The rows are made twice row 0's height, from row 1 to the last.
        const int hauteur = 2 * grid.RowHeight(0);
        for (int r = 1; r < grid.Rows(); ++r)
            grid.setRowHeight(r, hauteur);
        grid.setRedraw(true);
        // Handles the events that the change and redraw queued, so their cost counts too.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RowHeights)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
