/*
 * Keeps the box's line breaks as CR LF outside and as LF inside, and chooses the wrap mode from
 * the longest run of non-space characters. Loaded and pasted text both go through that test, so
 * both are laid out within the same bounds. Enter is routed to the default button.
 */
#include "modify/zone_valeur.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>

namespace {

// The longest word laid out at word boundaries. Beyond it, the box's lines
// would break inside the word anyway.
constexpr qsizetype kMotLePlusLong = 1000;

bool aUnMotTropLong(QStringView texte)
{
    qsizetype mot = 0;
    for (const QChar c : texte) {
        // A space resets the run, so 1001 non-space characters in a row return true.
        mot = c.isSpace() ? 0 : mot + 1;
        if (mot > kMotLePlusLong)
            return true;
    }
    return false;
}

} // namespace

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
    // CR LF must become LF before a lone CR does. In the other order, "a\r\nb" would get two
    // breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Unchanged text is not set again, so setPlainText does not reset the cursor and the undo
    // history.
    if (t != toPlainText()) {
        adapterCoupure(t);
        setPlainText(t);
    }
}

void ZoneValeur::adapterCoupure(QStringView texte)
{
    setWordWrapMode(aUnMotTropLong(texte) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ZoneValeur::insertFromMimeData(const QMimeData* source)
{
    // A pasted word too long keeps the layout in the same bounds as a loaded one.
    if (source && source->hasText() && aUnMotTropLong(source->text()))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QPlainTextEdit::insertFromMimeData(source);
}

void ZoneValeur::keyPressEvent(QKeyEvent* evenement)
{
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    if (entree && (evenement->modifiers() & Qt::ControlModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Enter with a disabled default button is swallowed and inserts no line break.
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
    // Without a style, the default palette's colours are used. Only the Base colour is changed.
    const QPalette base = zone->style() ? zone->style()->standardPalette() : QPalette();
    p.setColor(QPalette::Base, enUsage ? base.color(QPalette::Base) : base.color(QPalette::Midlight));
    zone->setPalette(p);
}
