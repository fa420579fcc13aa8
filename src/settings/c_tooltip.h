// Tooltips with a text of their own for chosen controls of a window, shown
// even while the window is not the active one, wrapped at a maximum width,
// kept up for a chosen time, several lines of plain text each.
//
// Before Create (or once the owner window is gone) every member does nothing:
// gets return 0, false or an empty text.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class cTooltip {
public:
    cTooltip() = default;
    ~cTooltip();   // removes the tips from the controls
    cTooltip(const cTooltip&) = delete;
    cTooltip& operator=(const cTooltip&) = delete;

    // Makes the tooltip window of frm (once: a second call only says true).
    bool Create(QWidget* frm);
    // Registers a control with its text, or "Tool" and the new count when the
    // text is empty; false when the control is already registered (its text
    // is kept) or there is no window.
    bool AddTool(QWidget* ctrl, const QString& sText = QString());
    // Unregisters a control; false when it was not registered.
    bool RemoveTool(QWidget* ctrl);

    // Colours of the tips as stored colours (0x00BBGGRR or a system colour).
    qint32 BackColor() const;
    void setBackColor(qint32 clr);
    qint32 ForeColor() const;
    void setForeColor(qint32 clr);

    // Delays in milliseconds, chosen by dwType & 3: 0 automatic, 1 reshow,
    // 2 auto-pop (how long a tip stays up), 3 initial.
    qint32 DelayTime(qint32 dwType) const;
    void setDelayTime(qint32 dwType, qint32 dwMilliSecs);

    // Non-zero once the window exists.
    quintptr hWnd() const;

    // One side of the margin around a tip's text: 0 left, 1 top, 2 right,
    // 3 bottom; any other side reads 0 and sets nothing.
    qint32 Margin(qint32 dwType) const;
    void setMargin(qint32 dwType, qint32 cPixels);

    // Width in pixels beyond which a tip's text is wrapped; -1 for none
    // (set with 0 or less).
    qint16 MaxTipWidth() const;
    void setMaxTipWidth(qint16 cx);

    qint16 ToolCount() const;

    // The text of a registered control (empty for any other); setting it
    // leaves an unregistered control alone.
    QString ToolText(QWidget* ctrl) const;
    void setToolText(QWidget* ctrl, const QString& sText);

    // The tip as it is shown: the lines of the text (CR LF, CR or LF), each
    // wrapped at the maximum width, as plain text.
    QString texteAffiche(QWidget* ctrl) const;

private:
    class Filtre;
    struct Outil {
        QPointer<QWidget> controle;
        QString texte;
    };
    qsizetype trouver(QWidget* ctrl) const;
    void afficher(QWidget* ctrl, const QPoint& position);

    QPointer<Filtre> fenetre_;  // child of the owner: goes with it
    QList<Outil> outils_;
    std::array<qint32, 4> delais_{500, 500, 5000, 500};
    std::array<qint32, 4> marges_{};
    qint16 largeurMax_ = -1;
    qint32 couleurFond_ = qint32(0x80000018);   // system tooltip background
    qint32 couleurTexte_ = qint32(0x80000017);  // system tooltip text
};

// A control's own tooltip, shown as plain text whatever it holds (the toolkit
// would take a text such as "<b>x</b>" for markup), its lines kept.
void setPlainToolTip(QWidget* ctrl, const QString& texte);
