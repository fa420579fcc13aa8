// The current configuration as the program holds it: its name and files, and
// the options of its sections Configuration, HTML and XML. The main window
// owns one and hands it to what it starts; the batch mode and the tests make
// their own.
#pragma once

#include "config/chemins_configuration.h"
#include "config/options_configuration.h"
#include "config/options_html.h"
#include "config/options_xml.h"

struct EtatConfiguration {
    FichiersConfiguration fichiers;
    OptionsConfiguration options;
    OptionsHTML html;
    OptionsXML xml;
};
