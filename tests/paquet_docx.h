// Reads a .docx back for the tests: the parts of the zip (libzip), the content
// types, the relationships of the main document, its body paragraphs, its
// tables cell by cell and its page section. Tabs read back as "\t", line
// breaks as "\v", paragraphs of one cell are joined with "\n".
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace testsupport {

// A table cell as read back; its text is only set when the cell closes, from the texts of the
// paragraphs gathered inside it.
struct CelluleDocx {
    QString texte;
    QString ombrage;         // w:shd/@w:val, empty for none
    QStringList liens;       // r:id of each hyperlink in the cell
    QString texteLien;       // text inside the hyperlinks
};

// A row is kept only when its end element is reached; it then goes to the most recently opened
// outermost table.
struct LigneDocx {
    bool entete = false;     // w:trPr/w:tblHeader
    QList<CelluleDocx> cellules;
};

// A run counts as bold once a b element appears inside it; the element's value is not looked at.
struct ParagrapheDocx {
    QString texte;
    QString alignement;      // w:jc/@w:val, empty for the default (left)
    QString texteGras;       // the text of its bold runs
};

// Filled by lireDocx; any part missing from the zip leaves its maps empty rather than failing.
struct DocumentDocx {
    // False when the zip does not open, any entry cannot be fully read, or the zip holds no
    // entries.
    bool lu = false;                      // the zip opened and every part was read
    QMap<QString, QByteArray> parties;    // name in the zip -> bytes
    QMap<QString, QString> typesDefaut;   // extension -> content type
    QMap<QString, QString> typesParties;  // "/part" -> content type
    QMap<QString, QString> relationsPaquet; // _rels/.rels: Id -> Target
    // mode is empty when a relationship has no TargetMode attribute.
    struct Relation {
        QString type, cible, mode;
    };
    QMap<QString, Relation> relations;    // word/_rels/document.xml.rels by Id
    QList<ParagrapheDocx> paragraphes;    // body paragraphs, outside tables
    // Only a table at depth 1 opens a new list, so rows of tables nested in it land in that same
    // list.
    QList<QList<LigneDocx>> tableaux;
    QMap<QString, QString> pageTaille;    // w:pgSz attributes (w, h, orient)
    QStringList erreursXml;               // parts that are not well-formed
    int liensHorsTableaux = 0;
};

// Returns every entry it could read, keyed by its name in the zip. ok is set to true only when all
// entries were stat'ed, opened and read to their full size; an archive that fails to open gives an
// empty map.
inline QMap<QString, QByteArray> dezipper(const QString& chemin, bool* ok = nullptr)
{
    QMap<QString, QByteArray> parties;
    if (ok)
        *ok = false;
    int erreur = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency, so some damaged zips already
    // fail here.
    zip_t* archive = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erreur);
    if (!archive)
        return parties;
    bool complet = true;
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t etat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &etat) != 0) {
            complet = false;
            continue;
        }
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!f) {
            complet = false;
            continue;
        }
        // Sized from the uncompressed size reported by stat and zero-filled, so a short read keeps
        // the entry, padded with zeros.
        QByteArray octets(qsizetype(etat.size), '\0');
        if (zip_fread(f, octets.data(), etat.size) != zip_int64_t(etat.size))
            complet = false;
        zip_fclose(f);
        parties.insert(QString::fromUtf8(etat.name), octets);
    }
    // The archive was opened read-only, so it is closed without writing anything.
    zip_discard(archive);
    if (ok)
        *ok = complet;
    return parties;
}

// Reads to the end, because the reader only reports an error once it reaches the bad spot.
inline bool bienForme(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

inline DocumentDocx lireDocx(const QString& chemin)
{
    DocumentDocx d;
    bool ok = false;
    d.parties = dezipper(chemin, &ok);
    d.lu = ok && !d.parties.isEmpty();
    for (auto it = d.parties.cbegin(); it != d.parties.cend(); ++it) {
        // Only .xml and .rels parts are checked; binary parts such as images are skipped.
        if ((it.key().endsWith(QLatin1String(".xml")) || it.key().endsWith(QLatin1String(".rels"))) && !bienForme(it.value()))
            d.erreursXml << it.key();
    }

    {
        // A missing part yields empty bytes, so this loop finds no elements.
        QXmlStreamReader r(d.parties.value(QStringLiteral("[Content_Types].xml")));
        while (!r.atEnd()) {
            r.readNext();
            // name() is the local name, so any namespace prefix is ignored.
            if (r.isStartElement() && r.name() == QLatin1String("Default"))
                d.typesDefaut.insert(r.attributes().value("Extension").toString(), r.attributes().value("ContentType").toString());
            if (r.isStartElement() && r.name() == QLatin1String("Override"))
                d.typesParties.insert(r.attributes().value("PartName").toString(), r.attributes().value("ContentType").toString());
        }
    }
    // Shared walk over a relationships part: ajouter is called with the attributes of each
    // Relationship element. A repeated Id overwrites the earlier entry.
    auto relations = [](const QByteArray& xml, auto&& ajouter) {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
                ajouter(r.attributes());
        }
    };
    relations(d.parties.value(QStringLiteral("_rels/.rels")), [&d](const QXmlStreamAttributes& a) {
        d.relationsPaquet.insert(a.value("Id").toString(), a.value("Target").toString());
    });
    relations(d.parties.value(QStringLiteral("word/_rels/document.xml.rels")), [&d](const QXmlStreamAttributes& a) {
        d.relations.insert(a.value("Id").toString(), {a.value("Type").toString(), a.value("Target").toString(),
                                                      a.value("TargetMode").toString()});
    });

    // The body, element by element.
    QXmlStreamReader r(d.parties.value(QStringLiteral("word/document.xml")));
    // The depth of table nesting; it is greater than 0 whenever the reader is inside any table.
    int profondeurTable = 0;
    ParagrapheDocx paragraphe;
    QStringList paragraphesCellule;
    CelluleDocx cellule;
    LigneDocx ligne;
    bool dansLien = false;
    bool gras = false;
    while (!r.atEnd()) {
        r.readNext();
        // Local names only: an element named p in any namespace counts as a paragraph.
        const QStringView nom = r.name();
        if (r.isStartElement()) {
            if (nom == QLatin1String("tbl")) {
                if (++profondeurTable == 1)
                    d.tableaux.append(QList<LigneDocx>());
            } else if (nom == QLatin1String("tr")) {
                ligne = LigneDocx{};
            } else if (nom == QLatin1String("tblHeader")) {
                ligne.entete = true;
            } else if (nom == QLatin1String("tc")) {
                cellule = CelluleDocx{};
                paragraphesCellule.clear();
            } else if (nom == QLatin1String("shd") && profondeurTable > 0) {
                // The last shd seen in the cell wins, including shading in paragraph or run
                // properties.
                cellule.ombrage = r.attributes().value("w:val").toString();
            } else if (nom == QLatin1String("p")) {
                paragraphe = ParagrapheDocx{};
            } else if (nom == QLatin1String("jc") && r.attributes().hasAttribute("w:val")) {
                paragraphe.alignement = r.attributes().value("w:val").toString();
            } else if (nom == QLatin1String("r")) {
                // Bold is tracked per run, so a b element in one run does not carry over to the
                // next run.
                gras = false;
            } else if (nom == QLatin1String("b")) {
                gras = true;
            } else if (nom == QLatin1String("hyperlink")) {
                dansLien = true;
                if (profondeurTable > 0)
                    cellule.liens << r.attributes().value("r:id").toString();
                else
                    ++d.liensHorsTableaux;
            } else if (nom == QLatin1String("t")) {
                // readElementText consumes the element's end tag, so the loop never sees the end
                // of t.
                const QString t = r.readElementText();
                paragraphe.texte += t;
                if (gras)
                    paragraphe.texteGras += t;
                if (dansLien)
                    cellule.texteLien += t;
            } else if (nom == QLatin1String("tab")) {
                paragraphe.texte += QLatin1Char('\t');
            } else if (nom == QLatin1String("br")) {
                paragraphe.texte += QLatin1Char('\v');
            } else if (nom == QLatin1String("pgSz")) {
                for (const QXmlStreamAttribute& a : r.attributes())
                    d.pageTaille.insert(a.name().toString(), a.value().toString());
            }
        } else if (r.isEndElement()) {
            if (nom == QLatin1String("tbl")) {
                --profondeurTable;
            } else if (nom == QLatin1String("tr")) {
                d.tableaux.last().append(ligne);
            } else if (nom == QLatin1String("tc")) {
                // For example, paragraphs "a" and "b" in one cell give "a\nb".
                cellule.texte = paragraphesCellule.join(QLatin1Char('\n'));
                ligne.cellules.append(cellule);
            } else if (nom == QLatin1String("p")) {
                // Inside a table, only a paragraph's text is kept; its alignment and bold text are
                // dropped.
                if (profondeurTable > 0)
                    paragraphesCellule << paragraphe.texte;
                else
                    d.paragraphes.append(paragraphe);
            } else if (nom == QLatin1String("hyperlink")) {
                dansLien = false;
            }
        }
    }
    // The body reader's own error is recorded separately, even if the part is already listed as
    // not well-formed.
    if (r.hasError())
        d.erreursXml << QStringLiteral("word/document.xml (body)");
    return d;
}

} // namespace testsupport
