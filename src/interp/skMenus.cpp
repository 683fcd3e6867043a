// Menus and hot keys of the descriptions.

#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "interp/skUseStract.h"
#include "platform/convert.h"
#include "platform/uiservices.h"

namespace tobrina {

// Builds a menu from its section. The section's keys are applied first, then two groups of items
// are added: the caption/action/key group and then the last_ group. Each group's size is recorded
// in firstGroupCount and lastGroupCount, which AddFavorite uses to put favourites after the first
// group and to trim them before the last.
void TSkStract::BuildMenu(TSkPopMenu* menu, const QString& name) {
  const IniSection* section = description_->section(name);
  if (!section || section->lines.empty()) return;
  auto has = [section](const char16_t* key) { return section->find(key) != nullptr; };
  // A menu needs glob_action, or else both caption and action; without them it is not built at
  // all.
  if (!has(u"glob_action") && (!has(u"caption") || !has(u"action"))) {
    ShowPlainMessage(QStringLiteral("Для меню ") + name + QStringLiteral(" надо указать все параметры:") +
                     QStringLiteral("\r\n") + QStringLiteral("Caption, Action и можно Key"));
    return;
  }
  // Keys go first so that globalAction is already set when an item without its own action falls
  // back to it.
  if (!ApplyMenuKeys(menu, name)) return;
  auto group = [&](const char16_t* captionKey, const char16_t* actionKey, const char16_t* keyKey) {
    QString captions = description_->readString(name, captionKey);
    QString actions = description_->readString(name, actionKey);
    QString keys = description_->readString(name, keyKey);
    int count = 0;
    const QString separator = QStringLiteral(";");
    // The captions decide how many items there are. A caption without a matching action gets the
    // global action, and extra actions or keys are ignored: captions "A;B" with action "x" give A
    // running x and B running glob_action.
    while (!captions.isEmpty()) {
      const QString caption = SplitToken(captions, separator);
      QString action = SplitToken(actions, separator);
      const QString key = SplitToken(keys, separator);
      if (action.isEmpty()) action = menu->globalAction;
      TSkItem* item = menu->Add(caption, action, key);
      // The hot key is registered as "key*action", so the window can run the item's action from
      // the key.
      if (!key.isEmpty()) window_->RegisterHotKey(key + u'*' + action);
      connect(item, &QAction::triggered, this, [this, item] { ControlClick(item); });
      ++count;
    }
    return count;
  };
  menu->firstGroupCount = group(u"caption", u"action", u"key");
  menu->lastGroupCount = group(u"last_caption", u"last_action", u"last_key");
  menu->UncheckAll();
  // The check is applied after the items exist. With the default -1, or an index with no item,
  // every item stays unchecked.
  if (TSkItem* item = menu->ItemAt(menu->checkedIndex); item && menu->checkedIndex != -1) item->SetMark(true);
}

void TSkStract::BuildHotKeys(const QString& name) {
  const IniSection* section = description_->section(name);
  if (!section) return;
  // Every keyed line of the section except type is taken as a whole hot key string.
  for (const IniLine& line : section->lines)
    if (line.hasKey && line.key.compare(u"type", Qt::CaseInsensitive) != 0)
      window_->RegisterHotKey(description_->readString(name, line.key));
}

}  // namespace tobrina
