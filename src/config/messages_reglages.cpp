#include "config/messages_reglages.h"

#include "config/programme.h"
#include "platform/interaction.h"

QString TexteEcritureImpossible(const QString& fichier)
{
    return QStringLiteral("The settings could not be saved; the file is unchanged:\r\n%1").arg(fichier);
}

QString TexteNomConfigurationRefuse(const QString& nom)
{
    return QStringLiteral("This name cannot be given to a configuration:\r\n%1").arg(nom);
}

QString TexteCorbeilleImpossible(const QString& fichier, const QString& raison)
{
    QString texte = QStringLiteral("The file could not be moved to the trash; it is kept:\r\n%1").arg(fichier);
    if (!raison.isEmpty())
        texte += QStringLiteral("\r\n") + raison;
    return texte;
}

bool direSiNonEcrit(bool ecrit, const QString& fichier)
{
    if (!ecrit)
        interaction().messageBox(TitreMessages(), TexteEcritureImpossible(fichier), Interaction::Icon::Warning,
                                 Interaction::Buttons::Ok);
    return ecrit;
}
