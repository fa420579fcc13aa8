// Messages about the settings files, worded by the text tables.
#pragma once

#include <QString>

// A settings file could not be written: the file named, that nothing of it
// changed (or, when it is not there, that it could not be made), and the
// system's reason when one is known.
QString TexteEcritureImpossible(const QString& fichier, const QString& raison = QString());

// The new configuration's file could not be made: the file named and the
// system's reason (a file that never existed is not called unchanged).
QString TexteConfigurationNonCreee(const QString& fichier, const QString& raison);

// A configuration name the chooser does not accept.
QString TexteNomConfigurationRefuse(const QString& nom);

// A file could not be moved to the trash: the file and the reason.
QString TexteCorbeilleImpossible(const QString& fichier, const QString& raison);

// Says a settings message at once, in the box every settings message takes
// (a warning, the program's title): for a dialog that saves on OK and stays
// open when its file cannot be written.
void direMessageReglages(const QString& texte);

// When `ecrit` is false, says through the Interaction layer that the settings
// file could not be written (TexteEcritureImpossible, with `raison`); gives
// back `ecrit`. For the writes of a key or a few that the program makes as it
// goes (a folder chosen, a switch of a menu, the column widths, the window's
// placement at the end), which on a file that cannot be written fail each
// time: each file is told once a run, and the program goes on with the values
// it holds. With an application object the message waits for the event loop,
// so that no box opens inside the resize, paint, close or scan step that
// wrote; without one it is said at once.
bool direSiNonEcrit(bool ecrit, const QString& fichier, const QString& raison = QString());

// While an object of this class lives (a scan that lets the event loop run
// as it goes), the messages wait; the last one to end queues them for the
// event loop, so the box opens once the scan is over, not in its middle.
class RetenueReglages {
public:
    RetenueReglages();
    ~RetenueReglages();
    RetenueReglages(const RetenueReglages&) = delete;
    RetenueReglages& operator=(const RetenueReglages&) = delete;
};

// Says at once the messages that still wait for the event loop (the program's
// end, after its loop has stopped).
void direReglagesEnAttente();

// Forgets which files were told and drops the waiting messages, as at the
// start of a run.
void oublierReglagesNonEcrits();
