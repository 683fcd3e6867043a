#pragma once
// The reader's described message box: the window "struct_message.txt" with
// the text in its label "label_messge", shown modally.

#include <QString>

namespace tobrina {

// False when nothing was shown: the collection has no such description, or
// it has no label "label_messge" (the missing control is reported).
bool ShowDescribedMessageBox(const QString& text);

// Hands the windows below the interpreter what they reach through it: the
// described message box. The program calls it once at start.
void InstallInterpreterServices();

}  // namespace tobrina
