// The nine 1-based tables of user-interface texts (TextesLangue).
// Every window takes its captions and messages from them by table and index.
#pragma once

#include "config/tables_textes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class TextesInterface : public QObject {
    Q_OBJECT
public:
    // Starts with the built-in English texts.
    explicit TextesInterface(QObject* parent = nullptr);

    // Entry i of a table; empty for an entry without text or an index out of range.
    const QString& texte(TableTextes table, int i) const;
    // Replaces entry i; an index out of range changes nothing and returns false.
    bool definir(TableTextes table, int i, const QString& valeur);

    const QString& TexteMain(int i) const { return texte(TableTextes::Main, i); }
    const QString& TexteConfiguration(int i) const { return texte(TableTextes::Configuration, i); }
    const QString& TexteMetadata(int i) const { return texte(TableTextes::Metadata, i); }
    const QString& TexteSelect(int i) const { return texte(TableTextes::Select, i); }
    const QString& TexteHTML(int i) const { return texte(TableTextes::HTML, i); }
    const QString& TexteHypertext(int i) const { return texte(TableTextes::Hypertext, i); }
    const QString& TexteModify(int i) const { return texte(TableTextes::Modify, i); }
    const QString& TexteList(int i) const { return texte(TableTextes::List, i); }
    const QString& TexteXML(int i) const { return texte(TableTextes::XML, i); }

    // Every entry back to its built-in English text (empty where there is none).
    void chargerAnglais();

    // Path of the language file of the last load (FichierLangue); it may not exist.
    const QString& fichierLangue() const { return fichierLangue_; }
    void setFichierLangue(const QString& chemin) { fichierLangue_ = chemin; }

    // Tells the windows that hold texts to take them again.
    void annoncerChargement() { Q_EMIT textesCharges(); }

Q_SIGNALS:
    // Emitted at the end of each ChargerLangue.
    void textesCharges();

private:
    std::array<QStringList, kTablesTextes.size()> tables_;
    QString fichierLangue_;
};

// The program-wide tables.
TextesInterface& TextesLangue();

// Short forms for the program-wide tables.
inline const QString& TexteMain(int i) { return TextesLangue().TexteMain(i); }
inline const QString& TexteConfiguration(int i) { return TextesLangue().TexteConfiguration(i); }
inline const QString& TexteMetadata(int i) { return TextesLangue().TexteMetadata(i); }
inline const QString& TexteSelect(int i) { return TextesLangue().TexteSelect(i); }
inline const QString& TexteHTML(int i) { return TextesLangue().TexteHTML(i); }
inline const QString& TexteHypertext(int i) { return TextesLangue().TexteHypertext(i); }
inline const QString& TexteModify(int i) { return TextesLangue().TexteModify(i); }
inline const QString& TexteList(int i) { return TextesLangue().TexteList(i); }
inline const QString& TexteXML(int i) { return TextesLangue().TexteXML(i); }
