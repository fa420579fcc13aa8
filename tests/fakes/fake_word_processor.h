// A word processor for tests: every call on every document is recorded as one
// line of text, in order, so a test compares the steps of a report; the
// documents' cells are kept so a test can read the table back.
#pragma once

#include "platform/word_document.h"

#include <QMap>
#include <QPair>
#include <QStringList>

#include <functional>

class FakeWordProcessor : public WordProcessor {
public:
    struct Cellule {
        QString texte;
        int ombrage = 0;
        QString lien;
    };

    QStringList appels;              // every call, in order
    int documents = 0;               // documents added
    int montres = 0;                 // documents shown
    bool refuserDocument = false;    // addDocument answers nullptr
    bool echecAffichage = false;     // show() fails
    int lignes = 0, colonnes = 0;    // the last table added
    QMap<QPair<int, int>, Cellule> cellules; // by (row, column), 1-based
    std::function<void()> aLAjout;     // run when a document is added
    std::function<void()> aLAffichage; // run when a document is shown

    std::unique_ptr<WordDocument> addDocument(const QString& baseName) override
    {
        appels << QStringLiteral("addDocument ") + baseName;
        if (refuserDocument)
            return nullptr;
        ++documents;
        if (aLAjout)
            aLAjout();
        return std::make_unique<Document>(*this);
    }

private:
    class Document : public WordDocument {
    public:
        explicit Document(FakeWordProcessor& p) : p_(p) {}
        void setLandscape() override { p_.appels << QStringLiteral("landscape"); }
        void setParagraphAlignment(AlignementParagraphe a) override
        {
            p_.appels << (a == AlignementParagraphe::Centre ? QStringLiteral("align centre")
                                                            : QStringLiteral("align left"));
        }
        void setBold(bool bold) override { p_.appels << (bold ? QStringLiteral("bold on") : QStringLiteral("bold off")); }
        void typeText(const QString& text) override { p_.appels << QStringLiteral("type ") + text; }
        void addTable(int rows, int columns) override
        {
            p_.appels << QStringLiteral("table %1x%2").arg(rows).arg(columns);
            p_.lignes = rows;
            p_.colonnes = columns;
            p_.cellules.clear();
        }
        void setHeadingRow() override { p_.appels << QStringLiteral("heading row"); }
        void setCellText(int row, int column, const QString& text) override
        {
            p_.appels << QStringLiteral("cell %1,%2 ").arg(row).arg(column) + text;
            p_.cellules[{row, column}].texte = text;
        }
        void setCellShading(int row, int column, int percent) override
        {
            p_.appels << QStringLiteral("shade %1,%2 %3").arg(row).arg(column).arg(percent);
            p_.cellules[{row, column}].ombrage = percent;
        }
        void addCellHyperlink(int row, int column, const QString& path) override
        {
            p_.appels << QStringLiteral("link %1,%2 ").arg(row).arg(column) + path;
            p_.cellules[{row, column}].lien = path;
        }
        bool show(QString* error) override
        {
            p_.appels << QStringLiteral("show");
            if (p_.aLAffichage)
                p_.aLAffichage();
            if (p_.echecAffichage) {
                if (error)
                    *error = QStringLiteral("/nowhere/report.docx");
                return false;
            }
            ++p_.montres;
            return true;
        }

    private:
        FakeWordProcessor& p_;
    };
};
