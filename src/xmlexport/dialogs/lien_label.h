// A label drawn as a link (blue, with the hand pointer) that reacts to a
// click. It never takes the keyboard focus, so Enter and Space always go to
// the dialog (Enter presses its default button).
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
    void changeEvent(QEvent* event) override;

private:
    void pointeur();
};
