#pragma once
// The reference of the description language for authors, printed from the
// reader's own tables: object types and their keys, command words of the
// interpreter and of each window, the catalogue and the contents page's
// templates, the skin's selectors.

#include <QByteArray>

namespace tobrina {

// The whole reference as Markdown, in Russian.
QByteArray ReferenceMarkdown();

}  // namespace tobrina
