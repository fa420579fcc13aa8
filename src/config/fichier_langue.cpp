/*
 * Loads the interface texts: the built-in English tables first, then a language file laid over
 * them. ChargerLangue resets the tables to English and looks for "<langue>.lng" in the language
 * folders through trouverFichierLangue. It reads the file whole up to a size cap, decodes it and
 * hands the text to SuperposerFichierLangue. That function walks the lines: a bracketed line picks
 * the current table, and each "number=text" line under it replaces that entry. languesDisponibles
 * lists the names the same folders offer.
 */
#include "config/fichier_langue.h"

#include "config/configuration_files.h"
#include "platform/file_loader.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/vb_strings.h"
#include "platform/windows1252.h"

#include <QMap>


namespace {

// Language files are small; anything larger is not a language file.
constexpr std::int64_t kTailleMaxFichierLangue = 4 * 1024 * 1024;

// The whole trimmed line, brackets included, is compared with each table's section text, so a
// match needs the brackets there too. Null for an unknown section, which makes every entry line up
// to the next section line be skipped.
const DescriptionTable* tableDeSection(QStringView section)
{
    for (const DescriptionTable& d : kTablesTextes) {
        if (section == QLatin1StringView(d.section.data(), qsizetype(d.section.size())))
            return &d;
    }
    return nullptr;
}

} // namespace

std::optional<int> numeroCleLangue(QStringView cle)
{
    // Two filters: numericValue rejects a key that is not a number, and cint rejects one outside
    // the 16-bit range; either way the entry line is not applied.
    const std::optional<double> valeur = vb::numericValue(cle);
    if (!valeur)
        return std::nullopt;
    const std::optional<qint16> numero = vb::cint(*valeur);
    if (!numero)
        return std::nullopt;
    return *numero;
}

void SuperposerFichierLangue(TextesInterface& textes, QStringView contenu)
{
    const DescriptionTable* table = nullptr;
    qsizetype debut = 0;
    const qsizetype n = contenu.size();
    while (debut < n) {
        qsizetype fin = debut;
        while (fin < n && contenu[fin] != u'\r' && contenu[fin] != u'\n')
            ++fin;
        const QStringView ligne = vb::trimmedView(contenu.mid(debut, fin - debut));
        // Next line: after CR LF, CR or LF.
        debut = fin;
        // An LF followed by CR is not taken as one break: it yields an empty line between them,
        // which the checks below then skip.
        if (debut < n && contenu[debut] == u'\r')
            ++debut;
        if (debut < n && contenu[debut] == u'\n')
            ++debut;

        // A section line always replaces the current table, even with null for an unknown name, so
        // entries under an unknown section never land in the table of the section before it.
        if (ligne.size() >= 1 && ligne.front() == u'[' && ligne.back() == u']') {
            table = tableDeSection(ligne);
            continue;
        }
        // Only the first '=' splits the line, so the text after it may itself hold '='.
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal < 0 || table == nullptr)
            continue;
        const std::optional<int> numero = numeroCleLangue(vb::trimmedView(ligne.left(egal)));
        // Entry numbers run from 1 to the table's size: with a size of 50, keys 0 and 51 are
        // dropped, while key "7" sets entry 7.
        if (!numero || *numero < 1 || *numero > table->taille)
            continue;
        textes.definir(table->table, *numero, vb::trimmedView(ligne.mid(egal + 1)).toString());
    }
}

QString trouverFichierLangue(const QStringList& dossiers, const QString& langue)
{
    // When nomDansDossier rejects the name, no folder is searched and the result is empty.
    if (!nomDansDossier(langue))
        return {};
    const QString nom = langue + QStringLiteral(".lng");
    for (const QString& dossier : dossiers) {
        // By the folder's bytes: a program folder whose name is not UTF-8 is
        // looked in, not the one its shown name gives.
        const QString chemin = ownFilePath(dossier, nom);
        // Folders are tried in the given order, so the first folder holding a regular file of that
        // name wins.
        if (nativepath::regularFileSize(chemin))
            return chemin;
    }
    return {};
}

QStringList languesDisponibles(const QStringList& dossiers)
{
    // QMap keeps its keys sorted, so the values come out in the order of the lower-case names; a
    // name already inserted from an earlier folder is not replaced.
    QMap<QString, QString> parCle; // lower-case name -> name as on disk
    for (const QString& dossier : dossiers) {
        for (const folderenum::FolderEntry& f : folderenum::listFolder(dossier).entries) {
            const QString nom = f.pathName.isEmpty() ? f.name : f.pathName;
            if (!f.isRegularFile || f.isHidden || !f.nameIsExact || !nom.endsWith(u".lng", Qt::CaseInsensitive))
                continue;
            const QString base = nom.chopped(4);
            if (!nomDansDossier(base))
                continue;
            const QString cle = base.toLower();
            if (!parCle.contains(cle))
                parCle.insert(cle, base);
        }
    }
    return parCle.values();
}

QString ChargerLangue(const QString& langue, TextesInterface& textes)
{
    textes.chargerAnglais();
    const QStringList dossiers = languageFolders();
    QString fichier = trouverFichierLangue(dossiers, langue);
    if (!fichier.isEmpty()) {
        const fileloader::LoadResult lu = fileloader::loadWholeFile(fichier, kTailleMaxFichierLangue);
        // A short read keeps what was read; any other failure leaves the English texts.
        if (lu.status == fileloader::LoadStatus::Ok || lu.status == fileloader::LoadStatus::ShortRead)
            SuperposerFichierLangue(textes, windows1252::decodeUtf8OrWindows1252(lu.bytes));
    } else {
        // No file found: the reported path uses the requested name if nomDansDossier accepts it,
        // else "English", in the first of the language folders.
        const QString nom = nomDansDossier(langue) ? langue : QStringLiteral("English");
        fichier = joinPath(dossiers.front(), nom + QStringLiteral(".lng"));
    }
    // The file is recorded before the load is announced, so whatever reacts to the announcement
    // sees the new FichierLangue.
    textes.setFichierLangue(fichier);
    textes.annoncerChargement();
    return fichier;
}
