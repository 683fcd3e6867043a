/*
 * Carries out the interpreter's tree commands. Each command looks up the named tree or extended
 * tree through the interpreter, does nothing when that lookup fails, and otherwise calls one
 * method on the control. A tree favourite is stored as the tree's action, a star and the node's
 * absolute index. TreeNodeFavouriteValue builds that text, and OpenTreeFavourite parses it back by
 * trying each registered tree in turn.
 */
#include "interp/skTreeCommands.h"

#include <algorithm>

#include "controls/skTreeView.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "platform/convert.h"

namespace tobrina {

// Example: a tree whose action is "toc" and a node at absolute index 7 give "toc*7".
QString TreeNodeFavouriteValue(const TSkTree& tree, const QTreeWidgetItem* node) {
  return tree.action + u'*' + QString::number(tree.AbsoluteIndex(node));
}

// The first tree whose prefix matches and whose tail names an existing node wins. A tree moves on
// to the next one when its prefix does not match, when the tail is empty or not all digits (as in
// "toc*7a"), or when the index names no node. On a hit the node is made current and scrolled to
// before clickedNode is emitted, so the click handler finds it as the current item.
bool OpenTreeFavourite(TSkStract& s, const QString& value) {
  for (QObject* object : s.registry(Kind::Tree)) {
    auto* tree = static_cast<TSkTree*>(object);
    const QString prefix = tree->action + u'*';
    if (!value.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QStringView digits = QStringView(value).mid(prefix.size());
    // The all-digit test rejects a leading sign that toInt would accept. A run of digits too long
    // for an int makes toInt fail, and that tree is then skipped.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) continue;
    bool ok = false;
    QTreeWidgetItem* node = tree->NodeAt(digits.toInt(&ok));
    if (!ok || !node) continue;
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
    emit tree->clickedNode();
    return true;
  }
  return false;
}

void TreeGoHistory(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  // a2 is taken as an absolute history position. TreeBack and TreeForward instead move one step
  // from the current position, with back being the higher number.
  if (TSkTree* t = s.GetTree(a1)) t->GoHistory(ParseInt(a2));
}
void TreeBack(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->GoHistory(t->historyPosition() + 1);
}
void TreeForward(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->GoHistory(t->historyPosition() - 1);
}

// A node's favourite names the node by its place in the tree, so a node
// without data can be kept too.
void TreeDelFavorite(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  TSkTree* t = s.GetTree(a1);
  if (!t) return;
  if (const QTreeWidgetItem* node = t->SelectedNode()) s.DeleteFavorite(TreeNodeFavouriteValue(*t, node));
}
void TreeAddFavorite(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  TSkTree* t = s.GetTree(a1);
  if (!t) return;
  // The favourite is stored as "caption=value": the node's first-column text, then the node's
  // index-based value.
  if (const QTreeWidgetItem* node = t->SelectedNode())
    s.AddFavorite(node->text(0) + u'=' + TreeNodeFavouriteValue(*t, node), false);
}
void TreeExAddFavorite(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  TSkTreeEx* t = s.GetTreeEx(a1);
  if (!t) return;
  // Extended trees store the focused item's data rather than its position. An item without data
  // adds no favourite.
  const QString data = t->FocusedData();
  if (!data.isEmpty()) s.AddFavorite(t->currentItem()->text(0) + u'=' + data, false);
}

void TreeExGo(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  TSkTreeEx* t = s.GetTreeEx(a1);
  if (!t) return;
  // The focus is set first, then the item is looked up by a2 and made current. The view scrolls
  // only when an item was found.
  t->setFocus();
  QTreeWidgetItem* item = t->FindItem(a2);
  if (item) t->scrollToItem(item);
  t->setCurrentItem(item);
}
void TreeGo(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  TSkTree* t = s.GetTree(a1);
  if (!t) return;
  t->setFocus();
  // Unlike TreeExGo, a name that matches nothing clears the selection.
  if (QTreeWidgetItem* node = t->FindNode(a2)) {
    t->setCurrentItem(node);
    t->scrollToItem(node);
  } else {
    t->clearSelection();
  }
}

void TreeExCheckAll(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTreeEx* t = s.GetTreeEx(a1)) t->MarkAll();
}
void TreeExUnCheckAll(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTreeEx* t = s.GetTreeEx(a1)) t->UnmarkAll();
}
void TreeExShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTreeEx* t = s.GetTreeEx(a1)) t->ShowOrHide();
}
void TreeShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->ShowOrHide();
}
void TreeExNext(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTreeEx* t = s.GetTreeEx(a1)) t->NextItem();
}
void TreeExPrev(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTreeEx* t = s.GetTreeEx(a1)) t->PrevItem();
}
void TreeNext(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->NextNode();
}
void TreePrev(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->PrevNode();
}
// Redrawing is held back rather than the tree hidden, which would show a
// tree that "tree_show_or_hide" had hidden.
void TreeExpand(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->ExpandAllNodes();
}
void TreeCollapse(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkTree* t = s.GetTree(a1)) t->CollapseAllNodes();
}

}  // namespace tobrina
