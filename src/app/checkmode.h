#pragma once
// The check mode for authors and automated tests: builds description files
// without a display, runs given actions, and prints what was built as JSON.
//
//   tobrina --check [--window NAME] [--run ACTION | --set NAME=VALUE | --click NAME]... [--screenshots FOLDER]
//                   [--store FILE] [--wait MS] [COLLECTION]
//
// COLLECTION is a folder or a pack file of any name, as for the reader; a
// path that names none is refused (exit status 2).
// --set gives an edit or combo box its text, checks a check or radio button
// (1/0, true/false), selects a list row or, in a check-box list, checks
// exactly the rows given ("0,3"), in order with the actions. "print"
// prints every page to the default queue. "check_link*VIEW*TARGET" clicks a
// link to TARGET in the html view VIEW; a picture window it opens is
// reported ("picture_window": caption, state, size). --click NAME presses
// a control as a user would: a button is clicked (a speed button toggles),
// any other control runs its action. With --screenshots, a picture window
// or preview an action opened is saved too ("struct_main-picture.png").
// The windows keep their favourites and positions in a private temporary
// store, never the user's; --store FILE fills it from a copy of FILE.
// --wait MS runs the event loop that long after the actions, so that films
// play on before the report (a flash object reports its film, frame count,
// current frame and whether it plays).

#include <QStringList>

namespace tobrina {

struct CheckOptions {
  QString folder;        // empty: the executable's folder
  QString packFile;      // the pack to open: "interface.dat" or a full path
  QString window;        // one description file, or empty for every struct_*.txt
  QStringList actions;   // run in order in each window; "=NAME=VALUE" is a --set, "!NAME" a --click
  QString screenshots;   // where to save a picture of each window, if anywhere
  QString store;         // a store file whose copy the windows start from, if any
  int waitMs = 0;        // event loop time before the report
};

// Parses the arguments after the program name; false (with a message on
// stderr) when they do not fit or name no collection.
bool ParseCheckArguments(const QStringList& arguments, CheckOptions& options);

// Runs the check and writes the JSON document to standard output; returns
// the exit status: 1 when any error message was raised, else 0.
int RunCheck(const CheckOptions& options);

// The JSON document for the options, and whether an error was raised.
QByteArray CheckReport(const CheckOptions& options, bool* errorRaised);

}  // namespace tobrina
