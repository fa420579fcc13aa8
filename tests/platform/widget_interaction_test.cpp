/*
 * Shows message boxes through WidgetInteraction and checks that each one is wide enough for its
 * title in bold. A zero-delay timer runs once the box's modal loop starts. It records the box's
 * width and font, then presses Return so the call returns Ok.
 */
#include "platform/widgets/widget_interaction.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// However short its message, a box is wide enough for its title to show whole
// in a title bar, beside the window's icon and its three buttons.
TEST(WidgetInteraction, AMessageBoxIsAsWideAsItsTitleNeeds)
{
    struct Case {
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"Vardolin - 1.0.0", "OK"},
        {"Vardolin - 1.0.0", "No report in list"},
        {"Vardolin - 12.345.6789", "Unknown directory"},
    };
    WidgetInteraction boxes;
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        int width = -1;
        QFont bold;
        QTimer::singleShot(0, [&] {
            // If no message box is modal, width stays -1 and the assertion below reports that no
            // box was shown.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            bold = box->font();
            bold.setBold(true);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(boxes.messageBox(title, QString::fromUtf8(c.text), Interaction::Icon::Information,
                                   Interaction::Buttons::Ok),
                  Interaction::Answer::Ok);
        ASSERT_GT(width, 0) << "no box was shown";
        const QFontMetrics metrics(bold);
        // Four line heights are added to the width of the bold title.
        EXPECT_GE(width, metrics.horizontalAdvance(title) + 4 * metrics.height()) << c.text;
    }
}
