// Any text as an HTML page for the tokenizer, and as a page searched for a word.

#include <cstdint>

#include "search/uLegHtmlParser.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  TLegHtmlParser parser;
  qsizetype seen = 0;
  parser.OnBlock = [&](TLegHtmlParser&, QStringView t) { seen += t.size(); };
  parser.OnText = [&](TLegHtmlParser&, QStringView t) { seen += t.size(); };
  parser.OnComment = [&](TLegHtmlParser&, QStringView t) { seen += t.size(); };
  parser.OnScript = [&](TLegHtmlParser&, QStringView t) { seen += t.size(); };
  parser.OnDTDTag = [&](TLegHtmlParser&, QStringView t) { seen += t.size(); };
  parser.OnTag = [&](TLegHtmlParser&, QStringView tag, const THtmlAttributes& attributes) {
    seen += tag.size() + attributes.size();
    for (const THtmlAttribute& a : attributes) seen += attributes.value(a.name).size();
    (void)attributes.lines();
  };
  parser.OnError = [](TLegHtmlParser&, int, qsizetype, bool&) {};
  parser.Parse(text);
  // The line-wise path, with entities left as they are.
  parser.setTranslate(false);
  parser.setContent(text.split(QLatin1Char('\n')));
  parser.Parse();
  (void)HtmlTextContains(text, u"угол");
  (void)HtmlTextContains(text, u"a", THtmlTextScope::OutsideTitle);
  return 0;
}
