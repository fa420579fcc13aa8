/*
 * Checks that DateLongue takes month names and the date order from the HTML texts. By default it
 * gives English month, day, year. Text 33 set to "DDMMYYYY" puts the day first, text 23 names
 * March, and lower-case "ddmmyyyy" leaves the default order.
 */
#include "config/date_longue.h"

#include <gtest/gtest.h>

TEST(DateLongue, MonthNamesAndOrderFromTheTexts)
{
    TextesInterface textes;
    EXPECT_EQ(DateLongue(QDate(2004, 3, 5), textes), QStringLiteral("March 5, 2004"));
    EXPECT_EQ(DateLongue(QDate(2026, 1, 1), textes), QStringLiteral("January 1, 2026"));
    EXPECT_EQ(DateLongue(QDate(2026, 12, 31), textes), QStringLiteral("December 31, 2026"));
    textes.definir(TableTextes::HTML, 33, QStringLiteral("DDMMYYYY"));
    textes.definir(TableTextes::HTML, 23, QStringLiteral("mars"));
    EXPECT_EQ(DateLongue(QDate(2004, 3, 5), textes), QStringLiteral("5 mars 2004"));
    textes.definir(TableTextes::HTML, 33, QStringLiteral("ddmmyyyy"));
    EXPECT_EQ(DateLongue(QDate(2004, 3, 5), textes), QStringLiteral("mars 5, 2004"));
}
