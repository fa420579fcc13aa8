// Names that are not UTF-8, from the modification dialog's list to the run:
// the tree of difficult names listed (the folder alone, or with its
// sub-folders) through the shown dialog, one file unticked by a click on its check box, Title set through the
// real property component, the confirmation and the end report real modal
// message boxes. The file left out stays as it was, each entry names its own
// file, and every ticked file is written.
#include "config/chemins_configuration.h"
#include "modify/frm_modifier_proprietes.h"
#include "modify/zone_valeur.h"
#include "platform/compound_property_component.h"
#include "platform/native_path.h"

#include "arbre_noms_difficiles.h"
#include "boites_modales.h"
#include "test_support.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray documentOffice()
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/writer-long-comment.doc")));
}

std::optional<QString> titre(const QString& chemin)
{
    CompoundPropertyComponent c;
    if (!c.OpenFile(chemin, PropertyComponent::OpenRead) || c.ReadSummaryInfo() == 0)
        return std::nullopt;
    return c.GetTitle();
}

class NomsFichiersModification : public ::testing::Test {
protected:
    void SetUp() override
    {
        FichiersConfiguration& f = configuration_.fichiers;
        f.NomFichierConditions = QStringLiteral("Essai");
        f.FichierINI = programme_.file(QStringLiteral("Vardolin.ini"));
        f.FichierChoixConfiguration = programme_.file(QStringLiteral("ChoixConfiguration.ini"));
    }

    // The entry whose file is named by these bytes.
    static QListWidgetItem* entree(const frmModifierProprietes& d, const QByteArray& chemin)
    {
        for (int i = 0; i < d.lstFichiers->count(); ++i) {
            QListWidgetItem* item = d.lstFichiers->item(i);
            if (nativepath::toBytes(item->data(Qt::UserRole).toString()) == chemin)
                return item;
        }
        return nullptr;
    }

    // A click on an entry's check box, where the list draws it.
    static void cliquerCase(QListWidget* liste, QListWidgetItem* item)
    {
        liste->scrollToItem(item);
        QStyleOptionViewItem option;
        option.initFrom(liste->viewport());
        option.rect = liste->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect caseACocher = liste->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, liste);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, caseACocher.center());
    }

    static void cliquer(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }

    testsupport::ScopedProgramFolder programme_;
    // The configuration and the property component the dialog is given.
    EtatConfiguration configuration_;
    CompoundPropertyComponent composant_;
    BoitesModales modales_;
};

} // namespace

TEST_F(NomsFichiersModification, TheRunWritesEachTickedFileByItsOwnNameAndLeavesTheUntickedOne)
{
    const QByteArray document = documentOffice();
    ASSERT_FALSE(document.isEmpty());
    // Left out in turn: a name holding a real U+FFFD beside the one holding a
    // stray byte that shows alike (the folder alone, then its tree), that one
    // itself, and the file in the sub-folder of the folder whose name is not UTF-8.
    struct Cas {
        QByteArray laisse;
        bool sousDossiers;
    };
    const Cas cas[] = {
        {QByteArray("caf\xef\xbf\xbd.doc"), false},
        {QByteArray("caf\xef\xbf\xbd.doc"), true},
        {QByteArray("caf\xe9.doc"), true},
        {testsupport::kNonUtf8Folder + "/sub/in-sub.doc", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(nativepath::shown(nativepath::fromBytes(c.laisse)).toStdString()
                     + (c.sousDossiers ? " in the tree" : " in the folder"));
        ArbreNomsDifficiles arbre(".doc", [&](const QByteArray&) { return document; });
        ASSERT_TRUE(arbre.fait());
        const QByteArray laisseChemin = arbre.racine() + '/' + c.laisse;
        const QSet<QByteArray> fichiers = c.sousDossiers ? arbre.fichiers() : arbre.fichiersRacine();

        auto d = std::make_unique<frmModifierProprietes>(arbre.chemin(), true, configuration_, composant_);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        if (c.sousDossiers) {
            cliquer(d->chkSousDossiers);
            QTest::mouseClick(d->cmdSelect, Qt::LeftButton);
        }
        const int nombre = int(fichiers.size());
        ASSERT_EQ(d->lstFichiers->count(), nombre);
        EXPECT_EQ(d->lblNbFichiers->text(), QStringLiteral("%1 files").arg(nombre));
        QSet<QByteArray> listes;
        for (int i = 0; i < d->lstFichiers->count(); ++i)
            listes << nativepath::toBytes(d->lstFichiers->item(i)->data(Qt::UserRole).toString());
        EXPECT_EQ(listes, fichiers);

        QListWidgetItem* item = entree(*d, laisseChemin);
        ASSERT_NE(item, nullptr);
        cliquerCase(d->lstFichiers, item);
        ASSERT_EQ(item->checkState(), Qt::Unchecked);
        EXPECT_EQ(d->lblNbSelectionnes->text(), QStringLiteral("%1 selected files").arg(nombre - 1));

        d->lstProprietes[0]->setFocus();
        QTest::keyClicks(d->lstProprietes[0], QStringLiteral("Title"));
        ASSERT_EQ(d->lstProprietes[0]->currentText(), QStringLiteral("Title"));
        QTest::mouseClick(d->txtPropriete[0]->viewport(), Qt::LeftButton);
        QTest::keyClick(d->txtPropriete[0], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->txtPropriete[0], QStringLiteral("X"));

        modales_.boites.clear();
        modales_.reponses = {QMessageBox::Yes};
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        ASSERT_FALSE(modales_.boites.isEmpty());
        EXPECT_EQ(modales_.boites[0].texte, QStringLiteral("Modify properties for %1 selected files").arg(nombre - 1));
        EXPECT_EQ(d->result(), QDialog::Accepted);
        const QString rapport = modales_.textes().mid(1).join('\n');
        // No file goes missing under the name of another.
        EXPECT_FALSE(rapport.contains(QStringLiteral("no document properties"))) << rapport.toStdString();

        // What was left out, or not listed, stays as it was.
        EXPECT_EQ(testsupport::readBytePath(laisseChemin), document);
        for (const QByteArray& fichier : arbre.fichiers() - fichiers)
            EXPECT_EQ(testsupport::readBytePath(fichier), document) << fichier.toStdString();
        // Every ticked file is written, whatever its name's bytes.
        for (const QByteArray& fichier : fichiers) {
            if (fichier != laisseChemin) {
                EXPECT_EQ(titre(nativepath::fromBytes(fichier)), QStringLiteral("X")) << fichier.toStdString();
            }
        }
    }
}
