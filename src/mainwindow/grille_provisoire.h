// Stand-in for the file grid until the grid facade is wired in: the few members
// of the grid's vocabulary that the window's life cycle uses.
#pragma once

#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

// The sort arrow a header shows: none, Haut for ascending, Bas for descending.
enum class ImageEnTete { Aucune, Haut, Bas };

class GrilleProvisoire : public QTableWidget {
    Q_OBJECT
public:
    explicit GrilleProvisoire(QWidget* parent = nullptr)
        : QTableWidget(0, 1, parent)
    {
        verticalHeader()->hide();
    }

    int Cols() const { return columnCount(); }
    void setCols(int n) { setColumnCount(n); }
    // 1440 twips per inch over the logical dpi: 15 at 96 dpi.
    double twipsParPixel() const { return 1440.0 / logicalDpiX(); }
    int ColWidth(int col) const
    {
        // A hidden column reports 0; otherwise pixels times twips per pixel, rounded: 100 px at 96
        // dpi gives 1500.
        return isColumnHidden(col) ? 0 : int(std::lround(columnWidth(col) * twipsParPixel()));
    }
    void setColWidth(int col, int twips)
    {
        // Zero or less hides the column and leaves its old pixel width; 1500 twips at 96 dpi sets
        // 100 px.
        setColumnHidden(col, twips <= 0);
        if (twips > 0)
            setColumnWidth(col, int(std::lround(twips / twipsParPixel())));
    }
    ImageEnTete imageEnTete(int col) const
    {
        // Only the column carrying the shown indicator reports an arrow.
        if (!horizontalHeader()->isSortIndicatorShown() || horizontalHeader()->sortIndicatorSection() != col)
            return ImageEnTete::Aucune;
        return horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder ? ImageEnTete::Haut : ImageEnTete::Bas;
    }
    void setImageEnTete(int col, ImageEnTete image)
    {
        // Aucune hides the indicator, yet still moves it to col in ascending order.
        horizontalHeader()->setSortIndicatorShown(image != ImageEnTete::Aucune);
        horizontalHeader()->setSortIndicator(col, image == ImageEnTete::Bas ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
};
