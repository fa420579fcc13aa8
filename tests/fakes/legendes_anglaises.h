// English captions of the metadata text table used by the grid's columns,
// for tests that do not load the text tables.
#pragma once

#include <QMap>
#include <QString>

inline QString legendeAnglaise(int index)
{
    static const QMap<int, QString> legendes = {
        {3, "Short Name"}, {4, "Application"}, {5, "Title"}, {6, "Author"}, {7, "Subject"},
        {8, "Keywords"}, {9, "Template"}, {10, "Comments"}, {11, "Last author"},
        {12, "Revision number"}, {21, "Manager"}, {22, "Company"}, {23, "Category"},
        {24, "Security"}, {28, "Edition time"}, {29, "Macintosh comments"}, {31, "Document"},
        {32, "Pages"}, {33, "Paragraphs"}, {34, "Lines"}, {35, "Words"}, {36, "Characters"},
        {37, "Bytes"}, {38, "Notes"}, {39, "Slides"}, {40, "Created"}, {41, "Saved"},
        {42, "Printed"}, {47, "Printed by"}, {49, "Language"}, {59, "Tables"}, {60, "Draws"},
        {61, "Ole"}, {62, "Cells"}, {63, "Objects"}, {64, "Encrypted"}, {65, "Version"},
        {67, "Producer"}, {69, "Edit Status"}, {70, "Urgency"}, {72, "Supplemental Category"},
        {73, "Fixture Identifier"}, {75, "Release Date"}, {76, "Release Time"},
        {77, "Special Instructions"}, {78, "Reference Service"}, {79, "Reference Date"},
        {80, "Reference Number"}, {82, "Time created"}, {83, "Originating Program"},
        {84, "Program Version"}, {85, "Object Cycle"}, {87, "Byline Title"}, {88, "City"},
        {89, "Province/State"}, {90, "Country Code"}, {91, "Country Name"},
        {92, "Transmission Ref."}, {94, "Credit"}, {95, "Source"}, {96, "Copyright"},
        {97, "Contact"}, {99, "Local Caption"}, {100, "Caption Writer"}, {101, "Image Type"},
        {114, "dc.publisher"}, {115, "dc.contributor"}, {117, "dc.type"}, {118, "dc.format"},
        {119, "dc.identifier"}, {120, "dc.source"}, {122, "dc.relation"}, {123, "dc.coverage"},
    };
    return legendes.value(index);
}
