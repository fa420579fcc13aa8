// A label drawn as a link (blue, with the hand pointer) that reacts to a
// click, and to Space or Enter when it has the keyboard focus.
#pragma once

#include <QLabel>

class LienLabel : public QLabel {
    Q_OBJECT
public:
    explicit LienLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pointeur();
};
