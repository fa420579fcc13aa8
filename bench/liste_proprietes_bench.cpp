// OK of the displayed-properties dialog when it changes the column count: the
// choice is stored, the columns rebuilt and every column's width reset and
// stored. Every property shown (87 columns); each OK hides or shows the short
// name again, so each is a column-count change. The dialog's opening is not
// timed.
#include "config/table_proprietes.h"
#include "config/textes_interface.h"
#include "windowcontext/etat_dialogues.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "platform/ini_file.h"
#include "settings/frm_config_liste_proprietes.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

void ListeProprietesOkChangesTheColumnCount(benchmark::State& state)
{
    QTemporaryDir dossier;
    const QByteArray ancien = qgetenv("VARDOLIN_HOME");
    qputenv("VARDOLIN_HOME", dossier.path().toLocal8Bit());
    // Every property and every user-defined slot shown.
    QList<ini::Assignment> toutes;
    for (const ProprieteAffichable& e : TableProprietes())
        toutes.append({QString::fromLatin1(e.section), QString::fromLatin1(e.cle), QStringLiteral("1")});
    for (int i = 0; i < kNombrePerso; ++i) {
        toutes.append({QStringLiteral("Personnelles"), QStringLiteral("textPerso%1").arg(i), QStringLiteral("Slot %1").arg(i)});
        toutes.append({QStringLiteral("Personnelles"), QStringLiteral("chkPerso%1").arg(i), QStringLiteral("1")});
    }
    ini::writeValues(dossier.filePath(QStringLiteral("Vardolin.ini")), toutes);
    TextesLangue().chargerAnglais();
    auto fenetre = std::make_unique<frmVardolinDocsOffice>();
    fenetre->relais.modeBatch = [](const QStringList&) { return 0; };
    if (fenetre->Form_Initialize({})) {
        state.SkipWithError("the window did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto dialogue = std::make_unique<frmConfigListeProprietes>(*fenetre, fenetre.get());
        QCheckBox* nomCourt = dialogue->caseNommee(QStringLiteral("chkNomCourt"));
        nomCourt->setChecked(!nomCourt->isChecked());
        const int avant = fenetre->gridFiles->Cols();
        state.ResumeTiming();
        dialogue->cmdOK_Click();
        state.PauseTiming();
        if (fenetre->gridFiles->Cols() == avant)
            state.SkipWithError("the column count did not change");
        dialogue.reset();
        state.ResumeTiming();
    }
    state.counters["columns"] = fenetre->gridFiles->Cols();
    fenetre.reset();
    qputenv("VARDOLIN_HOME", ancien);
}
BENCHMARK(ListeProprietesOkChangesTheColumnCount)->Unit(benchmark::kMillisecond);

} // namespace
