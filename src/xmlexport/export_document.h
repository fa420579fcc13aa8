// The XML export document: the file-system facts and the metadata of every
// file of a folder tree, one `dir` element a folder and one `file` element a
// file, inside the root element `involume`. UTF-8, every line ended by CR LF.
//
// The pieces here build the lines; the folder analysis decides which to write.
// The blocks of the kinds' groups of the record are in readers/blocs_export.h.
// Every text taken from a name, a file or a property is escaped, so the
// document is always well-formed.
#pragma once

#include "readers/blocs_export.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>

// Writes the document line by line into a device; remembers the first
// failing write and the system's reason for it, so the caller can stop and
// report it. Or into memory, where no write fails (the pieces of a document
// prepared by another thread).
class DocumentExportXML {
public:
    explicit DocumentExportXML(QIODevice& out) : out_(&out) {}
    explicit DocumentExportXML(QByteArray& memory) : memory_(&memory) {}
    // The memory the next lines go to (a document made on memory only).
    void redirect(QByteArray& memory) { memory_ = &memory; }

    // One line: the text and CR LF, in UTF-8.
    void ecrireLigne(const QString& text);
    // One line made of several texts (each of whole characters), without
    // joining them first.
    void ecrireLigne(std::initializer_list<QStringView> parties);
    void ecrireLignes(const QStringList& lines);
    // Lines already in UTF-8, each ended by CR LF.
    void ecrireBloc(QByteArrayView utf8Lines);

    bool ecritureEchouee() const { return failed_; }
    QString erreur() const { return error_; }

private:
    void send(QByteArrayView bytes);

    QIODevice* out_ = nullptr;
    QByteArray* memory_ = nullptr;
    QByteArray line_; // the line being written, its storage kept from line to line
    bool failed_ = false;
    QString error_;
};

// What the three header lines are made of.
struct EnTeteExportXML {
    QString TitreProgramme;
    QString VersionProgramme; // major.minor.revision
    QString NomVolume;        // label of the analysed folder's volume
    QString SystemeFichiers;  // its file system, such as NTFS
    QString DateGeneration;   // DateLongue, a blank and the time as HH:MM
};

// The declaration, the comment naming the program and the start tag of
// `involume` (its attribute values escaped).
QStringList lignesEnTeteXML(const EnTeteExportXML& header);

// The closing line of the document.
QString ligneFinXML();

// A name or path escaped for the document: EchapperXML, and every carriage
// return written as a character reference (a literal one would be read back
// as a line feed).
QString echapperNomXML(QStringView text);

// "<id>n</id><name>...</name><fullname>...</fullname>" of a folder, from its
// path without the trailing "/" (the root stays "/").
QString ligneIdDossier(std::int32_t id, const QString& folderPath);

// The file's `fullname` text: path escaped, every blank "%20" unless the
// extension is PDF (any case).
QString texteNomComplet(const QString& path, const QString& upperExtension);

// Attribute letters in their fixed order: a c e h r s.
struct AttributsFichier {
    bool archive = false;
    bool compresse = false;
    bool chiffre = false;
    bool cache = false;
    bool lectureSeule = false;
    bool systeme = false;
};
QString lettresAttributs(const AttributsFichier& a);

// year/MM/dd HH:mm (year unpadded, no seconds): the file-system dates.
QString dateSansSecondes(const QDateTime& local);
// year/MM/dd HH:mm:ss: the dates of the OLE block.
QString dateAvecSecondes(const QDateTime& local);
// A total editing time in minutes as hours (at least two digits) and minutes.
QString dureeEdition(std::int32_t minutes);

// The file-system `datetime` block: five lines, dates in local time.
QStringList blocDateHeureSysteme(const QDateTime& creation, const QDateTime& lastWrite,
                                 const QDateTime& lastAccess);
// The same lines in one text, joined by CR LF (written as one line).
QString texteDateHeureSysteme(const QDateTime& creation, const QDateTime& lastWrite,
                              const QDateTime& lastAccess);

// What the property component gave for one file (values as returned;
// an invalid date is the zero date, a number 0 is absent).
struct ValeursOLE {
    QDateTime creation;   // GetCreateDate
    QDateTime lastSave;   // GetLastSaveDate
    QDateTime lastPrint;  // GetLastPrintDate
    std::int32_t totalEdit = 0; // GetTotalEditTime, minutes
    QString application, title, author, subject, keywords, templateName, comments,
        lastAuthor, revisions;
    std::int32_t pages = 0, paragraphs = 0, lines = 0, words = 0, chars = 0, notes = 0, slides = 0;
    QString manager, company, category;
    std::int32_t security = 0;
    struct Perso {
        QString name;  // trimmed
        QString value; // as text, trimmed and cleaned
    };
    QList<Perso> perso;
};

// The OLE `datetime` block; the file-system creation and last-write times
// stand in for zero dates, the last access is the file system's.
QStringList blocDateHeureOLE(const ValeursOLE& v, const QDateTime& fsCreation,
                             const QDateTime& fsLastWrite, const QDateTime& fsLastAccess,
                             bool OptXMLVides);
// The same lines in one text, joined by CR LF (written as one line).
QString texteDateHeureOLE(const ValeursOLE& v, const QDateTime& fsCreation, const QDateTime& fsLastWrite,
                          const QDateTime& fsLastAccess, bool OptXMLVides);
// The summary items of an OLE file, on one line; empty when there are none.
QString resumeOLE(const ValeursOLE& v, bool OptXMLVides);

// The `maccomments` line of a file or folder (text as read, tabs already "-").
QString ligneCommentaires(const QString& comments, bool OptXMLVides);
