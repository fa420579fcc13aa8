/*
 * Builds the dialogs' shared controls on named(), which creates each widget under its parent and
 * object name; each builder then sets only its label format, wrapping or default-button role.
 */
#include "platform/widgets/dialog_controls.h"

namespace dialogcontrols {

QLabel* plainLabel(QWidget* parent, const QString& name, Wrap wrap)
{
    auto* label = named<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    if (wrap == Wrap::Yes)
        label->setWordWrap(true);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name)
{
    auto* b = named<QPushButton>(parent, name);
    b->setAutoDefault(false);
    return b;
}

QPushButton* defaultButton(QWidget* parent, const QString& name)
{
    auto* b = named<QPushButton>(parent, name);
    b->setDefault(true);
    return b;
}

void chainTabOrder(const QList<QWidget*>& controls)
{
    // Starting at 1 links each control to the one before it, so a list of zero or one control sets
    // no order at all.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

} // namespace dialogcontrols
