// A multi-line value box of the batch modification dialogs. Enter presses the
// dialog's default button, as in a dialog with a default button on the
// original platform; Ctrl+Enter inserts a line break.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

class ZoneValeur : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ZoneValeur(QWidget* parent = nullptr);

    // The button Enter presses.
    void setBoutonParDefaut(QPushButton* bouton) { boutonParDefaut_ = bouton; }

    // The text with its line breaks as CR LF (the stored form), and back.
    QString texte() const;
    void setTexte(const QString& texte);

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Breaks lines anywhere when the text holds a word too long for the
    // word-boundary layout, which measures such a word again for each line it
    // fills (a cost that grows with the square of the word's length).
    void adapterCoupure(QStringView texte);

    QPointer<QPushButton> boutonParDefaut_;
};

// Gives a box the background of a row in use (window) or not (3-D light).
void fondEnUsage(QWidget* zone, bool enUsage);
