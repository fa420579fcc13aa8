// The one owner of the wait state: a scan and a report each hold their
// controls, in any order and nested; what is decided for a held control
// meanwhile waits for the last of them to end.
#include "windowcontext/attente_fenetre.h"

#include <QAction>
#include <QPushButton>

#include <optional>

#include <gtest/gtest.h>

TEST(AttenteFenetre, AHeldControlTakesTheStateDecidedLastWhenTheLastWaitOnItEnds)
{
    struct Cas {
        const char* quoi;
        bool avant;                 // enabled before the report's wait
        std::optional<bool> decide; // decided by a scan inside it
        bool apres;                 // enabled once every wait ended
    };
    const Cas cas[] = {
        {"nothing decided: as before", true, std::nullopt, true},
        {"nothing decided, disabled before: stays so", false, std::nullopt, false},
        {"a scan with rows enables it at the end only", false, true, true},
        {"a scan without rows disables it", true, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        AttenteFenetre attente;
        QPushButton rapport;
        QPushButton actualiser;
        rapport.setEnabled(c.avant);
        // The report's wait, then a scan inside it holding the same button.
        attente.retenir({&rapport});
        EXPECT_FALSE(rapport.isEnabled());
        attente.retenir({&rapport, &actualiser});
        EXPECT_FALSE(actualiser.isEnabled());
        attente.relacher({&rapport, &actualiser});
        attente.decider(&actualiser, true);
        EXPECT_TRUE(actualiser.isEnabled()) << "only the scan held it";
        if (c.decide)
            attente.decider(&rapport, *c.decide);
        EXPECT_FALSE(rapport.isEnabled()) << "the report's wait still holds it";
        EXPECT_TRUE(attente.retenu(&rapport));
        attente.relacher({&rapport});
        EXPECT_EQ(rapport.isEnabled(), c.apres);
        EXPECT_FALSE(attente.retenu(&rapport));
    }
}

TEST(AttenteFenetre, MenuItemsAndControlsGoneMeanwhileAreHandled)
{
    AttenteFenetre attente;
    QAction menu(nullptr);
    auto* parti = new QPushButton;
    attente.retenir({&menu, parti});
    EXPECT_FALSE(menu.isEnabled());
    delete parti;
    attente.decider(&menu, false);
    attente.relacher({&menu});
    EXPECT_FALSE(menu.isEnabled());
    // Not held: decided at once.
    attente.decider(&menu, true);
    EXPECT_TRUE(menu.isEnabled());
}
