#include "config/valeurs_entieres.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ValeursEntieres, Numbers)
{
    EXPECT_EQ(MotBas(2195), 2195);
    EXPECT_EQ(MotBas(0x0005FFFF), -1);
    EXPECT_EQ(MotBas(0x12340893), 0x0893);
    // The comparison is signed: an unsigned one would take -1 for the larger.
    struct Cas {
        qint32 a, b, plusGrand;
    };
    const Cas cas[] = {
        {3, 7, 7},   {-1, 5, 5}, {5, -1, 5}, {-1, -5, -1}, {INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MIN, -1, -1}, {0, INT32_MIN, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(MaxLong(c.a, c.b), c.plusGrand) << c.a << ", " << c.b;
}
