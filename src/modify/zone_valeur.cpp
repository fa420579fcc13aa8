#include "modify/zone_valeur.h"

#include <QKeyEvent>
#include <QStyle>

ZoneValeur::ZoneValeur(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString ZoneValeur::texte() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void ZoneValeur::setTexte(const QString& texte)
{
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t != toPlainText())
        setPlainText(t);
}

void ZoneValeur::keyPressEvent(QKeyEvent* evenement)
{
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    if (entree && (evenement->modifiers() & Qt::ControlModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (entree && boutonParDefaut_) {
        if (boutonParDefaut_->isEnabled())
            boutonParDefaut_->click();
        return;
    }
    QPlainTextEdit::keyPressEvent(evenement);
}

void fondEnUsage(QWidget* zone, bool enUsage)
{
    QPalette p = zone->palette();
    const QPalette base = zone->style() ? zone->style()->standardPalette() : QPalette();
    p.setColor(QPalette::Base, enUsage ? base.color(QPalette::Base) : base.color(QPalette::Midlight));
    zone->setPalette(p);
}
