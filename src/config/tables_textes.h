// The nine tables of user-interface texts: their sizes and language-file sections.
#pragma once

#include <array>
#include <string_view>

enum class TableTextes {
    Main,
    Configuration,
    Metadata,
    Select,
    HTML,
    Hypertext,
    Modify,
    List,
    XML,
};

struct DescriptionTable {
    TableTextes table;
    int taille;                 // entries, indexed 1..taille
    std::string_view section;   // section line of a language file, brackets included
};

inline constexpr std::array<DescriptionTable, 9> kTablesTextes = {{
    {TableTextes::Main, 127, "[Main]"},
    {TableTextes::Configuration, 12, "[Configuration]"},
    {TableTextes::Metadata, 125, "[Metadata]"},
    {TableTextes::Select, 20, "[Select]"},
    {TableTextes::HTML, 70, "[HTML]"},
    {TableTextes::Hypertext, 15, "[Hypertext]"},
    {TableTextes::Modify, 110, "[Modify]"},
    {TableTextes::List, 30, "[List]"},
    {TableTextes::XML, 50, "[XML]"},
}};

constexpr const DescriptionTable& descriptionTable(TableTextes table)
{
    return kTablesTextes[static_cast<std::size_t>(table)];
}
