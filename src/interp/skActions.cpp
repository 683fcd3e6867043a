// Running action strings: the command table of the interpreter and the
// shared event handlers of the described controls.

#include <QApplication>
#include <QTreeWidgetItem>

#include "controls/skGrid.h"
#include "controls/skImage.h"
#include "controls/skPanel.h"
#include "controls/skPlayers.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "interp/skTreeCommands.h"
#include "interp/skUseStract.h"
#include "platform/gSystem.h"
#include "platform/convert.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {

// Commands whose targets exist in this interpreter; every other word goes to
// the window's own handler.
using Command = void (*)(TSkStract&, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&);

void ClickBut(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkButton* b = s.GetButton(a1)) s.ControlClick(b);
}
void ClickSpBut(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkSpeedButton* b = s.GetSpeedButton(a1)) s.ControlClick(b);
}
void SpButtonDown(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkSpeedButton* b = s.GetSpeedButton(a1)) b->setDown(ParseBool(a2, true));
}
// Fitted images are left alone while their window closes or changes state.
void SuspendImageFits(TSkStract& s) {
  for (QObject* o : s.registry(Kind::Image)) static_cast<TSkImage*>(o)->SuspendFit();
}
void ResumeImageFits(TSkStract& s) {
  for (QObject* o : s.registry(Kind::Image)) static_cast<TSkImage*>(o)->ResumeFit();
}

void FormClose(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  SuspendImageFits(s);
  TSkForm* w = s.window();
  if (a1.isEmpty()) {
    if (w) w->close();
    Ui().quitApplication(0);
    return;
  }
  const int result = ParseInt(a1);
  if (w) {
    w->modalResult = result;
    w->close();
  }
}
void FormMini(TSkStract& s, const RCommand&, const QString&, const QString&, const RHelpAction&) {
  if (s.window()) s.window()->showMinimized();
}
void FormMaxi(TSkStract& s, const RCommand&, const QString&, const QString&, const RHelpAction&) {
  SuspendImageFits(s);
  s.ToggleMaximised();
  ResumeImageFits(s);
}
void FormShow(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (a1.isEmpty()) return;
  auto form = std::make_unique<TfrmFORM>(s.window());
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  std::unique_ptr<TSkStract> interpreter;
  const auto build = [&] {
    interpreter = std::make_unique<TSkStract>(form.get(), a1);
    interpreter->OnWindowAction = s.OnSecondaryWindowAction;
    interpreter->LoadDescription();
    interpreter->ActivateDescription();
  };
  build();
  form->rebuildCallback = [&] {
    if (interpreter->running()) return false;
    TSkStract::Rebuild(interpreter, build);
    return true;
  };
  Ui().runModal(form.get());
  form->rebuildCallback = nullptr;
  interpreter.reset();  // before its window
}
void MenuDelFavore(TSkStract& s, const RCommand& c, const QString&, const QString&, const RHelpAction&) {
  s.DeleteFavorite(c.ArgText);
}

void MenuShow(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction& record) {
  TSkPopMenu* menu = s.GetPopMenu(a1);
  if (!menu) return;
  s.FillHistoryMenu(menu);
  int left = record.AnchorLeft, top = record.AnchorTop, height = record.AnchorHeight;
  if (left == 0 && top == 0 && height == 0 && !a2.isEmpty()) {
    QWidget* anchor = s.FindQuiet<TSkButton>(a2, Kind::Button);
    if (!anchor) anchor = s.FindQuiet<TSkSpeedButton>(a2, Kind::SpeedButton);
    if (anchor) {
      const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
      left = origin.x();
      top = origin.y();
      height = anchor->height();
    } else {
      ShowPlainMessage(QStringLiteral("menu_show. Не найден контрол ") + a2);
    }
  }
  menu->Popup(left, top + height);
}

void Run(TSkStract&, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  ShellOpen(ExeRelativePath(a1), a2, QStringLiteral("open"));
}
// The first four do nothing on a hidden view; one that is merely not on
// screen yet (a window's start-up action) still takes them.
TSkHtml* ShownHtml(TSkStract& s, const QString& name) {
  TSkHtml* view = s.GetHtml(name);
  return view && !view->isHidden() ? view : nullptr;
}
void HtmlBack(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = ShownHtml(s, a1)) {
    v->setHistoryIndex(v->historyIndex() + 1);
    v->SyncLinkedTree(v->currentFile());
  }
}
void HtmlForward(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = ShownHtml(s, a1)) {
    v->setHistoryIndex(v->historyIndex() - 1);
    v->SyncLinkedTree(v->currentFile());
  }
}
void HtmlCopy(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = ShownHtml(s, a1)) v->copy();
}
void HtmlSelAll(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = ShownHtml(s, a1)) {
    v->setFocus();
    v->selectAll();
  }
}
void HtmlLoad(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkHtml* v = s.GetHtml(a1)) {
    v->SyncLinkedTree(a2);
    v->LoadFile(a2);
  }
}
void HtmlPrint(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = s.GetHtml(a1)) PrintHtmlView(*v);
}
void HtmlPreview(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = s.GetHtml(a1)) PreviewHtmlView(s.window(), *v);
}
void HtmlGoTop(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkHtml* v = s.GetHtml(a1)) v->SetPagePosition(0);
}
void HtmlGoHistory(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkHtml* v = s.GetHtml(a1)) v->setHistoryIndex(ParseInt(a2));
}

void GridPrint(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkGrid* g = s.GetGrid(a1)) PrintGrid(*g);
}

void Label(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkLabel* l = s.GetLabel(a1)) l->SetWideCaption(a2);
}
void ComboLoad(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkComboBox* b = s.GetComboBox(a1)) {
    b->LoadComboFile(a2);
    b->setCurrentIndex(-1);
    if (b->count() > 0) b->setCurrentIndex(0);
  }
}
void Visible(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (auto* w = qobject_cast<QWidget*>(s.GetControl(a1))) w->setVisible(ParseBool(a2, true));
}
void Enabled(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (auto* w = qobject_cast<QWidget*>(s.GetControl(a1))) w->setEnabled(ParseBool(a2, true));
}
void SplitShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkSplitter* c = s.GetSplitter(a1)) c->ShowOrHide();
}
void PanelShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkPanel* c = s.GetPanel(a1)) c->ShowOrHide();
}
void ParPanelShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TParentPanel* c = s.GetParentPanel(a1)) c->ShowOrHide();
}
void SpButtonShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkSpeedButton* c = s.GetSpeedButton(a1)) c->ShowOrHide();
}
void ButtonShowOrHide(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkButton* c = s.GetButton(a1)) c->ShowOrHide();
}
void SButtonDown(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkSpeedButton* c = s.GetSpeedButton(a1)) c->ToggleRemembered();
}
void HelpId(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) { s.HelpTopic = a1; }
void Help(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  // The help file goes to the desktop's viewer; a topic is its anchor.
  const QString topic = !a2.isEmpty() ? a2 : s.HelpTopic;
  const QString file = ExeRelativePath(a1);
  s.lastHelpRequest = topic.isEmpty() ? file : file + u'#' + topic;
  ShellOpen(file, QString(), QStringLiteral("open"));
}
void ImgLoad(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkImage* i = s.GetImage(a1)) i->SetPicture(a2);
}
void ImgSaveAs(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkImage* i = s.GetImage(a1)) i->SaveAs();
}
void ImgWallpaper(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkImage* i = s.GetImage(a1)) i->MakeWallpaper();
}
void ImgVisible(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkImage* i = s.GetImage(a1)) i->setVisible(ParseBool(a2, true));
}
void ImgPrint(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkImage* i = s.GetImage(a1)) PrintImage(*i);
}
void MediaLoad(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkMedia* m = s.GetMedia(a1)) m->LoadMedia(a2);
}
void MediaPause(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkMedia* m = s.GetMedia(a1)) m->Pause();
}
void MediaStop(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkMedia* m = s.GetMedia(a1)) m->Stop();
}
void MediaPlay(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkMedia* m = s.GetMedia(a1)) m->Play();
}
void FlashView(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkFlash* f = s.GetFlash(a1)) f->ViewFilm();
}
void FlashLoad(TSkStract& s, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  if (TSkFlash* f = s.GetFlash(a1)) {
    f->LoadMovie(a2);
    f->Play();
  }
}
void FlashPause(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkFlash* f = s.GetFlash(a1)) f->PauseCommand();
}
void FlashPlay(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkFlash* f = s.GetFlash(a1)) f->Play();
}
void FlashStop(TSkStract& s, const RCommand&, const QString& a1, const QString&, const RHelpAction&) {
  if (TSkFlash* f = s.GetFlash(a1)) f->StopCommand();
}
void Test(TSkStract&, const RCommand&, const QString& a1, const QString& a2, const RHelpAction&) {
  ShowPlainMessage(a1 + u'*' + a2);
}
void SkinToggle(TSkStract&, const RCommand&, const QString&, const QString&, const RHelpAction&) {
  SetNightMode(!NightMode());
}
void Nil(TSkStract&, const RCommand&, const QString&, const QString&, const RHelpAction&) {}

struct CommandEntry {
  const char* word;
  Command run;
  const char* args;
  const char* about;
};

// In the order the executor tests them.
const CommandEntry kCommands[] = {
    {"click_but", ClickBut, "кнопка", "нажимает кнопку, как пользователь"},
    {"click_spbut", ClickSpBut, "кнопка", "нажимает быструю кнопку, как пользователь"},
    {"spbutton_down", SpButtonDown, "кнопка*[1|0]", "нажимает (1) или отжимает (0) быструю кнопку, не выполняя её действия"},
    {"form_close", FormClose, "[код]", "закрывает окно с кодом ответа; без кода закрывает программу"},
    {"form_mini", FormMini, "", "сворачивает окно"},
    {"form_maxi", FormMaxi, "", "разворачивает окно или возвращает ему прежний размер"},
    {"form_show", FormShow, "описание", "открывает окно по файлу описания и ждёт его закрытия"},
    {"menu_del_favore", MenuDelFavore, "…", "удаляет запись избранного: menu_del_favore*заголовок=действие"},
    {"menu_show", MenuShow, "меню*[кнопка]", "раскрывает меню у места нажатия или под кнопкой"},
    {"media_load", MediaLoad, "запись*файл", "загружает видеозапись"},
    {"media_pause", MediaPause, "запись", "ставит видеозапись на паузу"},
    {"media_stop", MediaStop, "запись", "останавливает видеозапись"},
    {"media_play", MediaPlay, "запись", "запускает видеозапись"},
    {"flash_view", FlashView, "фильм", "показывает фильм в отдельном окне"},
    {"flash_load", FlashLoad, "фильм*файл", "загружает и запускает фильм"},
    {"flash_pause", FlashPause, "фильм", "ставит фильм на паузу или снимает с неё"},
    {"flash_play", FlashPlay, "фильм", "запускает фильм"},
    {"flash_stop", FlashStop, "фильм", "останавливает фильм и возвращает к началу"},
    {"run", Run, "файл*[параметры]", "открывает файл программой рабочего стола"},
    {"html_back", HtmlBack, "html", "шаг назад по истории HTML-окна"},
    {"html_forward", HtmlForward, "html", "шаг вперёд по истории HTML-окна"},
    {"html_copy", HtmlCopy, "html", "копирует выделенный текст страницы"},
    {"html_sel_all", HtmlSelAll, "html", "выделяет всю страницу"},
    {"html_load", HtmlLoad, "html*страница", "открывает страницу в HTML-окне"},
    {"html_print", HtmlPrint, "html", "печатает страницу"},
    {"html_preview", HtmlPreview, "html", "показывает страницу перед печатью"},
    {"html_go_top", HtmlGoTop, "html", "прокручивает страницу в начало"},
    {"html_go_history", HtmlGoHistory, "html*номер", "открывает страницу истории по номеру"},
    {"grid_print", GridPrint, "таблица", "печатает таблицу"},
    {"label", Label, "надпись*[текст]", "меняет текст надписи"},
    {"combo_load", ComboLoad, "список*файл", "загружает строки выпадающего списка из файла"},
    {"tree_go_history", TreeGoHistory, "дерево*номер", "открывает узел истории дерева по номеру"},
    {"tree_back", TreeBack, "дерево", "шаг назад по истории дерева"},
    {"tree_forward", TreeForward, "дерево", "шаг вперёд по истории дерева"},
    {"tree_del_favorite", TreeDelFavorite, "дерево", "удаляет выбранный узел из избранного"},
    {"tree_add_favorite", TreeAddFavorite, "дерево", "добавляет выбранный узел в избранное"},
    {"treeex_add_favorite", TreeExAddFavorite, "дерево", "добавляет выбранную строку в избранное"},
    {"treeex_go", TreeExGo, "дерево*адрес", "выбирает строку по её действию"},
    {"tree_go", TreeGo, "дерево*адрес", "выбирает узел по его действию"},
    {"treeex_check_all", TreeExCheckAll, "дерево", "отмечает все строки"},
    {"treeex_un_check_all", TreeExUnCheckAll, "дерево", "снимает все отметки"},
    {"treeex_show_or_hide", TreeExShowOrHide, "дерево", "показывает или прячет дерево"},
    {"tree_show_or_hide", TreeShowOrHide, "дерево", "показывает или прячет дерево"},
    {"treeex_next", TreeExNext, "дерево", "выбирает следующую строку"},
    {"treeex_prev", TreeExPrev, "дерево", "выбирает предыдущую строку"},
    {"tree_next", TreeNext, "дерево", "выбирает следующий узел"},
    {"tree_prev", TreePrev, "дерево", "выбирает предыдущий узел"},
    {"tree_expand", TreeExpand, "дерево", "раскрывает все ветви"},
    {"tree_collapse", TreeCollapse, "дерево", "сворачивает все ветви"},
    {"visible", Visible, "объект*[1|0]", "показывает (1) или прячет (0) объект"},
    {"enabled", Enabled, "объект*[1|0]", "делает объект доступным (1) или недоступным (0)"},
    {"split_show_or_hide", SplitShowOrHide, "разделитель", "показывает или прячет разделитель с его панелью"},
    {"panel_show_or_hide", PanelShowOrHide, "панель", "показывает или прячет панель"},
    {"parpanel_show_or_hide", ParPanelShowOrHide, "панель", "показывает или прячет панель"},
    {"spbutton_show_or_hide", SpButtonShowOrHide, "кнопка", "показывает или прячет быструю кнопку"},
    {"button_show_or_hide", ButtonShowOrHide, "кнопка", "показывает или прячет кнопку"},
    {"img_load", ImgLoad, "картинка*файл", "загружает картинку"},
    {"img_save_as", ImgSaveAs, "картинка", "сохраняет картинку в файл, который выберет пользователь"},
    {"img_wallpaper", ImgWallpaper, "картинка", "делает картинку обоями рабочего стола"},
    {"img_visible", ImgVisible, "картинка*[1|0]", "показывает (1) или прячет (0) картинку"},
    {"img_print", ImgPrint, "картинка", "печатает картинку"},
    {"sbutton_down", SButtonDown, "кнопка", "переключает запомненное нажатие быстрой кнопки"},
    {"help_id", HelpId, "раздел", "задаёт раздел справки окна"},
    {"help", Help, "файл*[раздел]", "открывает справку на разделе"},
    {"test", Test, "[текст]*[текст]", "показывает свои аргументы в сообщении"},
    {"skin_toggle", SkinToggle, "", "переключает дневной и ночной вид"},
    {"nil", Nil, "", "ничего не делает"},
};

Command FindCommand(const QString& word) {
  for (const CommandEntry& entry : kCommands)
    if (word == QLatin1String(entry.word)) return entry.run;
  return nullptr;
}

}  // namespace

std::vector<CommandInfo> InterpreterCommands() {
  std::vector<CommandInfo> rows;
  for (const CommandEntry& entry : kCommands) rows.push_back({entry.word, entry.args, entry.about});
  return rows;
}

void TSkStract::RunAction(const RHelpAction& record) {
  // What an action says is this window's, and no line of its description.
  const MessagePlace window(describedName_);
  const TSkCommand parsed(record.Action);
  ++runDepth_;
  try {
    for (int i = 0; i < parsed.count(); ++i) {
      const RCommand& command = parsed.commands()[std::size_t(i)];
      const QString a1 = ActionArgument(command, 0);
      const QString a2 = ActionArgument(command, 1);
      if (const Command run = FindCommand(command.Word)) {
        run(*this, command, a1, a2, record);
        continue;
      }
      if (!OnWindowAction) continue;
      RHelpAction handOver = record;
      handOver.Action = parsed.CommandText(i);
      if (!command.Rest.isEmpty()) handOver.Action += QStringLiteral("//") + command.Rest;
      OnWindowAction(handOver);
      break;
    }
  } catch (const ConversionError& e) {
    // A bad number ends the whole run, nested runs included.
    if (runDepth_ > 1) {
      --runDepth_;
      throw;
    }
    ShowPlainMessage(e.text());
  }
  --runDepth_;
}

void TSkStract::RunActionText(const QString& text) {
  RHelpAction record;
  record.Action = text;
  RunAction(record);
}

void TSkStract::ControlClick(QObject* sender) {
  RHelpAction record;
  record.Sender = sender;
  if (auto* combo = qobject_cast<TSkComboBox*>(sender)) {
    if (combo->readOnly() && combo->currentIndex() < 0) return;
    record.Action = FillPlaceholder(combo->action, combo->ComboValue(), false);
  } else if (auto* tree = qobject_cast<TSkTree*>(sender)) {
    const QString value = tree->SelectedData();
    if (value.isEmpty()) return;
    record.Action = FillPlaceholder(tree->action, value, true);
  } else if (auto* treeEx = qobject_cast<TSkTreeEx*>(sender)) {
    const QString value = treeEx->FocusedData();
    if (value.isEmpty()) return;
    record.Action = FillPlaceholder(treeEx->action, value, true);
  } else if (auto* list = qobject_cast<TSkListBox*>(sender)) {
    const int index = list->currentRow();
    if (index < 0 || index >= list->count()) return;
    const QString value = list->ListItemValue(index);
    if (value.isEmpty()) return;
    record.Action = FillPlaceholder(list->action, value, true);
  } else if (qobject_cast<TSkButton*>(sender) || qobject_cast<TSkSpeedButton*>(sender)) {
    auto* button = static_cast<QWidget*>(sender);
    record.Action = AsSkControl(sender)->action;
    record.AnchorHeight = button->height();
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    record.AnchorLeft = origin.x();
    record.AnchorTop = origin.y();
  } else if (auto* check = qobject_cast<TSkCheckBox*>(sender)) {
    record.Action = FillPlaceholder(check->action, check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), true);
    for (const QString& name : std::as_const(check->enableList)) {
      QObject* found = GetControl(name);  // a miss is reported by the lookup
      if (auto* control = qobject_cast<QWidget*>(found))
        control->setEnabled(check->isChecked());
      else if (!found)
        ReportError(QStringLiteral("Проверте параметр enable_control для чекьокса ") + check->objectName());
    }
  } else if (qobject_cast<TSkItem*>(sender) || qobject_cast<TSkImage*>(sender) || qobject_cast<TSkPanel*>(sender) ||
             qobject_cast<TParentPanel*>(sender) || qobject_cast<TSkLabel*>(sender)) {
    record.Action = AsSkControl(sender)->action;
  } else {
    return;
  }
  RunAction(record);
}

void TSkStract::ControlKeyUp(QObject* sender, int key, Qt::KeyboardModifiers) {
  RHelpAction record;
  if (auto* tree = qobject_cast<TSkTreeEx*>(sender)) {
    if (key == Qt::Key_Space) tree->ToggleFocusedMark();
  }
  if (auto* edit = qobject_cast<TSkEditBox*>(sender)) {
    if (edit->actOnEveryKey || key == Qt::Key_Return || key == Qt::Key_Enter) record.Action = edit->action;
  }
  RunAction(record);
}

void TSkStract::TreeItemSelected(QObject* sender, QTreeWidgetItem* item) {
  if (item && item->isSelected()) ControlClick(sender);
}

}  // namespace tobrina
