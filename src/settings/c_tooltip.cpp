/*
 * Gives controls tooltips that show their text escaped, wrapped and coloured. cTooltip keeps a
 * list of controls and their texts. Create makes one Filtre owned by the given window, and AddTool
 * installs that filter on each control it registers. When a registered control asks for its
 * tooltip, the filter calls afficher. afficher wraps the text to MaxTipWidth minus the left and
 * right margins and shows it with the stored colours, margins and display delay. Until Create
 * succeeds, the getters return 0 or -1 and the setters and AddTool do nothing. setPlainToolTip
 * works apart from cTooltip: it adds at most one InfoBulleTexte per control, which shows the
 * control's own toolTip text unwrapped.
 */
#include "settings/c_tooltip.h"

#include "platform/widgets/vb_units.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>

// The tooltip window: an object owned by the window given to Create, watching
// the registered controls for their tooltip events.
class cTooltip::Filtre : public QObject {
public:
    Filtre(cTooltip& classe, QWidget* proprietaire) : QObject(proprietaire), classe_(classe) {}

    // Returning true for a registered control consumes the event, so Qt does not also show its own
    // tooltip. Every other event, or a control not in the list, passes on.
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() != QEvent::ToolTip)
            return false;
        auto* controle = qobject_cast<QWidget*>(objet);
        if (!controle || classe_.trouver(controle) < 0)
            return false;
        classe_.afficher(controle, static_cast<QHelpEvent*>(evenement)->globalPos());
        return true;
    }

private:
    cTooltip& classe_;
};

namespace {

// Cuts one line into pieces no wider than the width, at blanks where it can,
// inside a word when one word alone is too wide.
QStringList couper(const QString& ligne, const QFontMetrics& fm, int largeur)
{
    // A width of 0 or less means no wrapping. An empty line has no width and comes back as one
    // empty piece.
    if (largeur <= 0 || fm.horizontalAdvance(ligne) <= largeur)
        return {ligne};
    QStringList pieces;
    QString courante;
    const QStringList mots = ligne.split(QLatin1Char(' '));
    for (const QString& mot : mots) {
        // Words are packed greedily. A word that does not fit closes the current piece, and a word
        // wider than the width is cut between characters. Its tail stays in courante, so the next
        // word may join it after a blank. Each piece keeps at least one character, even one wider
        // than the width.
        const QString essai = courante.isEmpty() ? mot : courante + QLatin1Char(' ') + mot;
        if (fm.horizontalAdvance(essai) <= largeur) {
            courante = essai;
            continue;
        }
        if (!courante.isEmpty())
            pieces << courante;
        courante.clear();
        for (const QChar ch : mot) {
            if (!courante.isEmpty() && fm.horizontalAdvance(courante + ch) > largeur) {
                pieces << courante;
                courante.clear();
            }
            courante += ch;
        }
    }
    pieces << courante;
    return pieces;
}

// A text as tooltip markup that shows it as it stands: escaped, its lines kept.
QString lignesEchappees(const QString& texte)
{
    // "\r\n" comes first in the alternation, so a CR-LF pair counts as one line break rather than
    // two.
    static const QRegularExpression finLigne(QStringLiteral("\r\n|\r|\n"));
    QStringList lignes;
    for (const QString& ligne : texte.split(finLigne))
        lignes << ligne.toHtmlEscaped();
    return lignes.join(QStringLiteral("<br>"));
}

} // namespace

cTooltip::~cTooltip()
{
    // Class_Terminate: the window goes, and with it the tips.
    delete fenetre_.data();
}

bool cTooltip::Create(QWidget* frm)
{
    // A second call keeps the first window and its tools and still reports success.
    if (fenetre_)
        return true;
    if (!frm)
        return false;
    outils_.clear();
    fenetre_ = new Filtre(*this, frm);
    fenetre_->setObjectName(QStringLiteral("tooltips_class32"));
    // Tips show even while the window is not the active one.
    frm->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    return true;
}

qsizetype cTooltip::trouver(QWidget* ctrl) const
{
    // Gives -1 before Create, so RemoveTool, ToolText and setToolText do nothing until then.
    if (!fenetre_ || !ctrl)
        return -1;
    for (qsizetype i = 0; i < outils_.size(); ++i)
        if (outils_[i].controle == ctrl)
            return i;
    return -1;
}

bool cTooltip::AddTool(QWidget* ctrl, const QString& sText)
{
    if (!fenetre_ || !ctrl || trouver(ctrl) >= 0)
        return false;
    // An empty text becomes a numbered default. With two tools already added, the new one reads
    // "Tool3".
    const QString texte = sText.isEmpty() ? QStringLiteral("Tool%1").arg(ToolCount() + 1) : sText;
    outils_.append({ctrl, texte});
    ctrl->installEventFilter(fenetre_);
    return true;
}

bool cTooltip::RemoveTool(QWidget* ctrl)
{
    const qsizetype i = trouver(ctrl);
    if (i < 0)
        return false;
    ctrl->removeEventFilter(fenetre_);
    outils_.removeAt(i);
    return true;
}

qint32 cTooltip::BackColor() const
{
    return fenetre_ ? couleurFond_ : 0;
}

void cTooltip::setBackColor(qint32 clr)
{
    if (fenetre_)
        couleurFond_ = clr;
}

qint32 cTooltip::ForeColor() const
{
    return fenetre_ ? couleurTexte_ : 0;
}

void cTooltip::setForeColor(qint32 clr)
{
    if (fenetre_)
        couleurTexte_ = clr;
}

qint32 cTooltip::DelayTime(qint32 dwType) const
{
    // Masking with 3 keeps any type inside the four delays. For example, type 5 reads delay 1.
    return fenetre_ ? delais_[std::size_t(dwType & 3)] : 0;
}

void cTooltip::setDelayTime(qint32 dwType, qint32 dwMilliSecs)
{
    if (!fenetre_)
        return;
    const std::size_t type = std::size_t(dwType & 3);
    // For example, 500 ms sets delays 0 and 3 to 500, delay 1 to 100 and delay 2 to 5000. Delay 2
    // is the time afficher keeps a tip on screen.
    if (type == 0) {
        // The automatic setting derives the three others from one value.
        delais_[0] = dwMilliSecs;
        delais_[3] = dwMilliSecs;
        delais_[1] = dwMilliSecs / 5;
        delais_[2] = dwMilliSecs * 10;
        return;
    }
    delais_[type] = dwMilliSecs;
}

quintptr cTooltip::hWnd() const
{
    return fenetre_ ? reinterpret_cast<quintptr>(fenetre_.data()) : 0;
}

qint32 cTooltip::Margin(qint32 dwType) const
{
    // Index 0 is the left margin, 1 the top, 2 the right and 3 the bottom, as afficher and
    // texteAffiche use them. Any other index reads 0 and is ignored when set.
    if (!fenetre_ || dwType < 0 || dwType > 3)
        return 0;
    return marges_[std::size_t(dwType)];
}

void cTooltip::setMargin(qint32 dwType, qint32 cPixels)
{
    if (!fenetre_ || dwType < 0 || dwType > 3)
        return;
    marges_[std::size_t(dwType)] = cPixels;
}

qint16 cTooltip::MaxTipWidth() const
{
    return fenetre_ ? largeurMax_ : 0;
}

void cTooltip::setMaxTipWidth(qint16 cx)
{
    if (fenetre_)
        largeurMax_ = cx >= 1 ? cx : qint16(-1);
}

qint16 cTooltip::ToolCount() const
{
    if (!fenetre_)
        return 0;
    qint16 n = 0;
    for (const Outil& o : outils_)
        if (o.controle)
            ++n;
    return n;
}

QString cTooltip::ToolText(QWidget* ctrl) const
{
    const qsizetype i = trouver(ctrl);
    return i < 0 ? QString() : outils_[i].texte;
}

void cTooltip::setToolText(QWidget* ctrl, const QString& sText)
{
    const qsizetype i = trouver(ctrl);
    if (i >= 0)
        outils_[i].texte = sText;
}

QString cTooltip::texteAffiche(QWidget* ctrl) const
{
    const qsizetype i = trouver(ctrl);
    if (i < 0)
        return QString();
    const QFontMetrics fm(QToolTip::font());
    // For example, a maximum of 200 with left and right margins of 5 wraps each line at 190
    // pixels, measured in the tooltip font.
    const int largeur = largeurMax_ > 0 ? largeurMax_ - marges_[0] - marges_[2] : 0;
    static const QRegularExpression finLigne(QStringLiteral("\r\n|\r|\n"));
    QStringList lignes;
    for (const QString& ligne : outils_[i].texte.split(finLigne))
        lignes << couper(ligne, fm, largeur);
    return lignes.join(QLatin1Char('\n'));
}

void cTooltip::afficher(QWidget* ctrl, const QPoint& position)
{
    const QString texte = texteAffiche(ctrl);
    // A text that is empty after wrapping hides any tip already shown.
    if (texte.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Plain text whatever it holds: escaped, its lines kept as they are.
    const QString html = QStringLiteral("<p style=\"white-space:pre; margin:%1px %2px %3px %4px; color:%5; "
                                        "background-color:%6\">%7</p>")
                             .arg(marges_[1])
                             .arg(marges_[2])
                             .arg(marges_[3])
                             .arg(marges_[0])
                             .arg(vbunits::toQColor(couleurTexte_).name(), vbunits::toQColor(couleurFond_).name(),
                                  lignesEchappees(texte));
    // The returned markup is escaped again by lignesEchappees, so texts holding markup show their
    // characters literally.
    QToolTip::showText(position, html, ctrl, QRect(), delais_[2]);
}

namespace {

// Shows a control's tooltip text as it stands.
class InfoBulleTexte : public QObject {
public:
    explicit InfoBulleTexte(QWidget* controle) : QObject(controle)
    {
        // This name lets setPlainToolTip find an existing filter, so repeated calls never stack
        // filters on one control.
        setObjectName(QStringLiteral("infoBulleTexte"));
        controle->installEventFilter(this);
    }

    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        auto* controle = qobject_cast<QWidget*>(objet);
        // Only tooltip events of the control it was made for are handled.
        if (evenement->type() != QEvent::ToolTip || controle != parent())
            return false;
        const QString texte = controle->toolTip();
        if (texte.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Escaped, its lines kept, never wrapped.
            QToolTip::showText(static_cast<QHelpEvent*>(evenement)->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lignesEchappees(texte)),
                               controle, QRect(), controle->toolTipDuration());
        }
        // The event is consumed even when the text is empty, so Qt never shows the same text in
        // its default way.
        return true;
    }
};

} // namespace

void setPlainToolTip(QWidget* ctrl, const QString& texte)
{
    // A null control is ignored.
    if (!ctrl)
        return;
    ctrl->setToolTip(texte);
    if (!ctrl->findChild<InfoBulleTexte*>(QStringLiteral("infoBulleTexte"), Qt::FindDirectChildrenOnly))
        new InfoBulleTexte(ctrl);
}
