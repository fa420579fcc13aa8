// An in-memory settings file for tests: keys looked up without regard to
// case, an empty value reads as missing, every write is recorded.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

class FakeClesINI {
public:
    void set(const QString& section, const QString& cle, const QString& valeur)
    {
        valeurs_[nom(section, cle)] = valeur;
    }
    void remove(const QString& section, const QString& cle) { valeurs_.remove(nom(section, cle)); }
    bool contains(const QString& section, const QString& cle) const
    {
        return valeurs_.contains(nom(section, cle));
    }
    QString value(const QString& section, const QString& cle) const
    {
        return valeurs_.value(nom(section, cle));
    }
    std::optional<QString> lire(const QString& section, const QString& cle) const
    {
        const auto it = valeurs_.constFind(nom(section, cle));
        if (it == valeurs_.constEnd() || it->isEmpty())
            return std::nullopt;
        return *it;
    }
    // False, with nothing stored, while `refuse` is set (a file that cannot be
    // written).
    bool ecrire(const QString& section, const QString& cle, const QString& valeur)
    {
        ++ecritures;
        if (refuse)
            return false;
        set(section, cle, valeur);
        return true;
    }
    // A reader bound to this object, for the code under test.
    auto lecteur() const
    {
        return [this](const QString& s, const QString& c) { return lire(s, c); };
    }

    int ecritures = 0;
    bool refuse = false;

private:
    static QString nom(const QString& section, const QString& cle)
    {
        return section.toLower() + u'\n' + cle.toLower();
    }
    QMap<QString, QString> valeurs_;
};
