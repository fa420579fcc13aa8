// The per-file metadata record: what the five metadata readers found in one
// file, one text per property, plus the tagged texts for the XML export.
// The folder scan and the XML analysis each hold one instance, clear it with
// the functions below, call one reader and copy what they need out of it.
#pragma once

#include "readers/valeurs_pdf.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// OpenOffice.org 1.x meta block (LireMetaOpenOffice).
struct ValeursOpenOfficeType {
    QString Generator;        // meta:generator
    QString Title;            // dc:title
    QString Description;      // dc:description
    QString Subject;          // dc:subject
    QString Keywords;         // the first meta:keyword
    QString InitialCreator;   // meta:initial-creator
    QString Creator;          // dc:creator
    QString PrintedBy;        // meta:printed-by
    QString CreationDate;     // meta:creation-date, as stored
    QString Date;             // dc:date, as stored
    QString PrintDate;        // meta:print-date, as stored
    QString Template;         // text of the meta:template element
    QString Language;         // dc:language
    QString EditingCycles;    // meta:editing-cycles
    QString EditingDuration;  // meta:editing-duration, as stored
    QString PageCount;        // statistics, meta:*-count attributes
    QString TableCount;
    QString DrawCount;
    QString OleObjectCount;
    QString ParagraphCount;
    QString WordCount;
    QString CharacterCount;
    QString RowCount;
    QString CellCount;
    QString ObjectCount;
};

struct GroupeOpenOffice {
    QString XmlOpenOffice;      // summary elements, statistics, user-defined fields (CR LF after each)
    QString XmlOpenOfficeDates; // creation, lastsave, lastprint, totaledit (CR LF after each)
    ValeursOpenOfficeType ValeursOpenOffice;
    // The first four user-defined fields in document order: entry k-1 holds field k.
    std::array<QString, 4> NomsUtilisateurOpenOffice{};
    std::array<QString, 4> ValeursUtilisateurOpenOffice{};
};

// HTML title and META tags (LireMetaHTML).
struct ValeursHTMLType {
    QString Generator;   // GENERATOR
    QString Category;    // CATEGORY
    QString Title;       // TITLE or DC.TITLE (not the page title)
    QString Creator;     // AUTHOR or DC.CREATOR
    QString Keywords;    // KEYWORDS, DC.SUBJECT.KEYWORDS, SUBJECT or DC.SUBJECT: the last wins
    QString Description;
    QString Publisher;
    QString Contributor;
    QString Date;
    QString Type;
    QString Format;
    QString Identifier;
    QString Source;
    QString Language;
    QString Relation;
    QString Coverage;
    QString Rights;
};

struct GroupeHTML {
    QString XmlHTML; // the page title, then the META elements (no line breaks)
    QString TitrePage; // the page's TITLE element, as the grid shows it
    ValeursHTMLType ValeursHTML;
    // Value of the META named like user-defined slot i, for shown slots only.
    std::array<QString, 14> ValeurPerso{};
};

// IPTC IIM record 2 (application record) datasets (LireMetaIPTC). Repeatable
// datasets are joined with "; ".
struct ValeursIPTCType {
    QString ObjectName;                    // 2:05
    QString EditStatus;                    // 2:07
    QString Priority;                      // 2:10
    QString Category;                      // 2:15
    QString SupplementalCategory;          // 2:20, joined
    QString FixtureIdentifier;             // 2:22
    QString Keywords;                      // 2:25, joined
    QString ReleaseDate;                   // 2:30
    QString ReleaseTime;                   // 2:35
    QString SpecialInstructions;           // 2:40
    QString ReferenceService;              // 2:45, joined
    QString ReferenceDate;                 // 2:47, joined
    QString ReferenceNumber;               // 2:50, joined
    QString CreatedDate;                   // 2:55
    QString CreatedTime;                   // 2:60
    QString OriginatingProgram;            // 2:65
    QString ProgramVersion;                // 2:70
    QString ObjectCycle;                   // 2:75
    QString Byline;                        // 2:80, joined
    QString BylineTitle;                   // 2:85, joined
    QString City;                          // 2:90
    QString ProvinceState;                 // 2:95
    QString CountryCode;                   // 2:100
    QString Country;                       // 2:101
    QString OriginalTransmissionReference; // 2:103
    QString Headline;                      // 2:105
    QString Credit;                        // 2:110
    QString Source;                        // 2:115
    QString Copyright;                     // 2:116
    QString Caption;                       // 2:120
    QString Contact;                       // 2:118
    QString LocalCaption;                  // 2:121
    QString CaptionWriter;                 // 2:122, joined
    QString ImageType;                     // 2:130
};

struct GroupeIPTC {
    QString XmlIPTC; // one element per dataset read (no line breaks)
    ValeursIPTCType ValeursIPTC;
    // At least one record-2 dataset was read. Unlike a non-empty XmlIPTC, this
    // stays false when only empty elements were written.
    bool datasetsFound = false;
};

// XMP packet properties (LireMetaXMP).
struct ValeursXMPType {
    QString AuthorsPosition;       // photoshop:AuthorsPosition
    QString CaptionWriter;         // photoshop:CaptionWriter
    QString Headline;              // photoshop:Headline
    QString Instructions;          // photoshop:Instructions
    QString Credit;                // photoshop:Credit
    QString Source;                // photoshop:Source
    QString City;                  // photoshop:City
    QString State;                 // photoshop:State
    QString Country;               // photoshop:Country
    QString CreateDate;            // xap:CreateDate or photoshop:DateCreated
    QString TransmissionReference; // photoshop:TransmissionReference
    QString Author;                // xap:Author or pdf:Author
    QString BaseURL;               // pdf:BaseURL
    QString PDFCreationDate;       // pdf:CreationDate
    QString PDFCreator;            // pdf:Creator
    QString Keywords;              // xap:Keywords (list) or pdf:Keywords
    QString ModifyDate;            // xap:ModifyDate or pdf:ModDate
    QString PDFVersion;            // pdf:PDFVersion
    QString Producer;              // pdf:Producer
    QString Description;           // xap:Description or pdf:Subject
    QString Title;                 // xap:Title or pdf:Title
    QString CreatorTool;           // xap:CreatorTool or pdf:CreatorTool
    QString DcTitle;               // dc:title
    QString DcCreator;             // dc:creator
    QString DcDescription;         // dc:description
    QString Rights;                // xapRights:Copyright or dc:rights
    QString DcSubject;             // dc:subject (list)
};

struct GroupeXMP {
    bool XMPTrouve = false; // at least one XMP property was taken
    QString PaquetXMP;      // the packet text, cleaned of control characters
    ValeursXMPType ValeursXMP;
    QString TamponXMP;      // what the last list walk left; holds no result
};

struct MetadonneesFichier {
    GroupeOpenOffice OpenOffice;
    GroupeHTML Html;
    GroupePDF Pdf;
    GroupeIPTC Iptc;
    GroupeXMP Xmp;

    // The folder scan, before each file: every value member, the PDF group
    // (page count preset to "1"), the XMP flag and work buffer. The tagged
    // texts and the XMP packet are left alone (the scan empties XmlIPTC just
    // before the IPTC reader: clearIptcTaggedText()).
    void clearForScan();
    void clearIptcTaggedText();

    // The XML analysis, before each reader call: the tagged text and the
    // values of that reader only.
    void clearOpenOffice();
    void clearHtml();
    void clearPdf(); // page count to the empty text
    void clearIptc();
    void clearXmp();
};

// The kind of a file: which reader it goes to, by its upper-case extension
// (upperExtension); the folder scan and the export share it. Each kind's
// extensions, reader and uses are its descriptor (config/genres_fichiers.h).
enum class ReaderKind {
    None,       // no reader: the file's OLE property sets are read instead
    OpenOffice, // OpenOffice.org 1.x documents
    Pdf,
    Html,
    Iptc,       // JPEG and TIFF images
    Xmp,        // files that carry a bare XMP packet
};

// The extension of a file name or path: the text after the last "." of the
// name (the part after the last "/"), in its own case; no value when the name
// holds no ".". "a." has the empty extension; ".profile" has "profile".
std::optional<QString> nameExtension(QStringView name);
// The same upper-cased character by character, so that it keeps its length
// (vb::ucase; a byte of a name that is not UTF-8 stays as it is); empty when
// the name has no extension. The kinds' extensions and the extension lists
// are compared with it.
QString upperExtension(QStringView name);
