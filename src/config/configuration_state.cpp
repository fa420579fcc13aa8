// The program-wide configuration values.
#include "config/fichiers_configuration.h"
#include "config/options_configuration.h"
#include "config/options_html.h"
#include "config/options_xml.h"

FichiersConfiguration& fichiersConfiguration()
{
    // Each accessor returns one function-local static, built on its first call and shared by every
    // caller for the rest of the run; callers change it in place through the reference.
    static FichiersConfiguration instance;
    return instance;
}

OptionsConfiguration& optionsConfiguration()
{
    static OptionsConfiguration instance;
    return instance;
}

OptionsHTML& optionsHTML()
{
    static OptionsHTML instance;
    return instance;
}

OptionsXML& optionsXML()
{
    static OptionsXML instance;
    return instance;
}
