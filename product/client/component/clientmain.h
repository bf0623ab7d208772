#pragma once

#include "client/component/resourcecopy.h"

// The body of the client's main(): installs the termination-signal handling, creates the
// application object, loads the translation, the time-zone database and the dictionary,
// registers the record meta-types, builds the component bus on the application object and runs
// the event loop. Returns the exit status: the event loop's result, or 1 when an exception
// escaped the bus or the loop, or when the signal handling cannot be set up. SIGINT and SIGTERM
// log one critical line, remove the copies of the resources (time zones, dictionary, affixes)
// where they are temporary files and end the process at once with status 1. The copies are kept
// in memory where the system allows it (ResourceCopy), so that no end leaves them behind.
int clientMain(int& argc, char** argv);

// What the client does with a termination signal: SIGINT and SIGTERM log a critical line,
// remove the temporary files the client made and end the process with status 1 without
// returning; any other signal logs a warning and returns.
// It runs on a thread of its own that waits for the signals, never inside a signal handler.
void signal_handler(int signal);

// Registers the nine records that travel inside Qt values (item data, mode property values)
// with Qt's meta-type system under their full names; a record that has a meta-type already is
// left as it is.
void registerRecordMetaTypes();

// The spelling engine's dictionary and affixes copied out of the resources for as long as this
// lives, and the engine left to be built at its first use or by SpellChecker::prepare(), as the
// client's start leaves it: nothing spells before the user logs on, so the engine is built while
// the logon dialog is open, not while the console waits to be shown.
class SpellingFiles
{
public:
    SpellingFiles();
    Q_DISABLE_COPY_MOVE(SpellingFiles)

private:
    const ResourceCopy m_dictionary;
    const ResourceCopy m_affixes;
};
