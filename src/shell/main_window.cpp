#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPalette>
#include <QPushButton>
#include <QAction>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/work_runner.h"
#include "shell/dialogs.h"
#include "shell/find_bar.h"
#include "shell/node_images.h"
#include "shell/text_box_view.h"
#include "shell/text_boxes.h"
#include "shell/tree_box_view.h"
#include "shell/tree_item_menu.h"
#include "shell/window_components.h"
#include "shell/window_layout.h"
#include "shell/work_progress.h"

// Where a button is created among the other controls: the sample buttons lead
// the layout, the row of command buttons follows the path box.
enum class ButtonGroup { Samples, CommandRow };

// A button of the window: what it is called and shows, where it lies (client
// area pixels), its tip, and the command a click runs. The caption and the tip
// are English source texts of the window's translation context.
struct ButtonEntry {
  const char* name;
  const char* caption;
  QRect place;
  ButtonGroup group;
  int tip_order;  // tips are attached in this order, from 1
  const char* tip;
  void (Commands::*command)();
  // A key sequence (QKeySequence's portable text) that runs the command from
  // anywhere in the window; null for none.
  const char* shortcut = nullptr;
};

namespace {

// The row of buttons below the source box.
constexpr int kButtonTop = 321;
constexpr int kButtonHeight = 25;

using Follow = WindowLayout::Follow;

// Every button, in the order of the layout.
constexpr ButtonEntry kButtons[] = {
    {"按钮2", QT_TRANSLATE_NOOP("MainWindow", "Ex2"), QRect(454, kButtonTop, 35, kButtonHeight),
     ButtonGroup::Samples, 2, QT_TRANSLATE_NOOP("MainWindow", "Sample document 2"),
     &Commands::LoadSample2},
    {"按钮1", QT_TRANSLATE_NOOP("MainWindow", "Ex1"), QRect(420, kButtonTop, 30, kButtonHeight),
     ButtonGroup::Samples, 1, QT_TRANSLATE_NOOP("MainWindow", "Sample document 1"),
     &Commands::LoadSample1},
    {"按钮_解析按钮", QT_TRANSLATE_NOOP("MainWindow", "Parse"),
     QRect(493, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 3,
     QT_TRANSLATE_NOOP("MainWindow", "Parse the JSON text"), &Commands::Parse, "F5"},
    {"按钮_格式化文本", QT_TRANSLATE_NOOP("MainWindow", "Format"),
     QRect(545, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 4,
     QT_TRANSLATE_NOOP("MainWindow", "Format the source text: a value a line"), &Commands::Format,
     "Ctrl+Shift+F"},
    {"按钮_压缩", QT_TRANSLATE_NOOP("MainWindow", "Minify"),
     QRect(600, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 5,
     QT_TRANSLATE_NOOP("MainWindow", "Compress the source text: no spaces between values"),
     &Commands::Compress, "Ctrl+Shift+M"},
    {"按钮_展开", QT_TRANSLATE_NOOP("MainWindow", "Unfold"),
     QRect(652, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 6,
     QT_TRANSLATE_NOOP("MainWindow", "Unfold the whole tree"), &Commands::ExpandAll},
    {"按钮_收缩", QT_TRANSLATE_NOOP("MainWindow", "Fold"),
     QRect(704, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 7,
     QT_TRANSLATE_NOOP("MainWindow", "Fold the whole tree"), &Commands::CollapseAll},
    {"按钮_清空J", QT_TRANSLATE_NOOP("MainWindow", "Clear"),
     QRect(756, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 8,
     QT_TRANSLATE_NOOP("MainWindow", "Clear the source text"), &Commands::Clear},
    {"按钮_生成代码", QT_TRANSLATE_NOOP("MainWindow", "E code"),
     QRect(808, kButtonTop, 50, kButtonHeight), ButtonGroup::CommandRow, 9,
     QT_TRANSLATE_NOOP("MainWindow", "Generate E code for the path"), &Commands::GenerateSnippet,
     "Ctrl+G"},
};

void SetTextColour(QWidget* box, QColor colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, colour);
  box->setPalette(palette);
}

// The themed look of the window: the common-controls look, which Fusion
// stands for here.
void SwitchVisualStyleOn() {
  const QString name = QStringLiteral("Fusion");
  if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0) return;
  if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setWindowTitle(QString::fromUtf8(kMainWindowCaption));
  // Until the frame is known the client area takes the whole place.
  move(kMainWindowLeft, kMainWindowTop);
  layout_ = new WindowLayout(this, QSize(kMainWindowWidth, kMainWindowHeight));
  resize(layout_->FirstSize());
  CreateControls();
  commands_ = std::make_unique<Commands>(*this);
  runner_ = std::make_unique<WorkRunner>();
  progress_ = new WorkProgressDialog(*runner_, this);
  OnCreated();
  BindEvents();
}

// The view, a child widget, outlives the store it observes unless told.
MainWindow::~MainWindow() { tree_view_->SetStore(nullptr); }

void MainWindow::AddButton(const ButtonEntry& entry) {
  auto* button = new QPushButton(tr(entry.caption), this);
  button->setObjectName(QString::fromUtf8(entry.name));
  // Every button sits in the row under the source box, which moves down with
  // the box's bottom; the path box takes the extra width, so the buttons keep
  // to the right.
  layout_->AddControl(button, entry.place, Follow::MovesDown | Follow::MovesRight);
  buttons_.push_back(button);
}

void MainWindow::CreateControls() {
  // In the order of the layout.
  balloon_tip_ = new BalloonTip(this);
  balloon_tip_->setObjectName(QStringLiteral("气球提示框1"));

  for (const ButtonEntry& entry : kButtons) {
    if (entry.group == ButtonGroup::Samples) AddButton(entry);
  }

  drop_target_ = new FileDropTarget(this);
  drop_target_->setObjectName(QStringLiteral("拖放对象1"));

  tree_view_ = new TreeBoxView(this);
  tree_view_->setObjectName(QStringLiteral("树型框"));
  tree_view_->setAccessibleName(tree_view_->objectName());
  layout_->AddControl(tree_view_, QRect(8, 8, 198, 479), Follow::GrowsDown);
  tree_box_ = std::make_unique<TreeStore>();
  tree_view_->SetImages(DrawNodeImages());
  tree_view_->SetStore(tree_box_.get());
  find_bar_ = new FindBar(tree_view_);

  source_box_ = new TextBoxView(this);
  source_box_->setObjectName(QStringLiteral("编辑框_源码框"));
  source_box_->setAccessibleName(source_box_->objectName());
  layout_->AddControl(source_box_, QRect(209, 8, 652, 304), Follow::GrowsDown | Follow::GrowsRight);
  SetTextColour(source_box_, QColor(88, 48, 224));

  path_box_ = new OneLineBox(this);
  path_box_->setObjectName(QStringLiteral("输出框"));
  layout_->AddControl(path_box_, QRect(209, 321, 208, 25), Follow::MovesDown | Follow::GrowsRight);

  for (const ButtonEntry& entry : kButtons) {
    if (entry.group == ButtonGroup::CommandRow) AddButton(entry);
  }

  display_box_ = new TextBoxView(this);
  display_box_->setObjectName(QStringLiteral("显示框"));
  display_box_->setAccessibleName(display_box_->objectName());
  layout_->AddControl(display_box_, QRect(210, 356, 652, 130),
                      Follow::MovesDown | Follow::GrowsRight);
  SetTextColour(display_box_, QColor(255, 0, 0));
}

void MainWindow::OnCreated() {
  SwitchVisualStyleOn();

  // Only the source box takes files; every other control that would take a
  // drop of its own (the edit boxes take URLs as text) refuses them.
  drop_target_->Register(source_box_);
  drop_refuser_ = new FileDropRefuser(this);
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != source_box_) drop_refuser_->Guard(control);
  }

  AttachTips();
}

void MainWindow::AttachTips() {
  for (int order = 1; order <= static_cast<int>(std::size(kButtons)); ++order) {
    const ButtonEntry* entry =
        std::find_if(std::begin(kButtons), std::end(kButtons),
                     [order](const ButtonEntry& b) { return b.tip_order == order; });
    if (entry == std::end(kButtons)) continue;
    QPushButton* button = Button(QString::fromUtf8(entry->name));
    balloon_tip_->Attach(button, tr(entry->tip));
  }
}

void MainWindow::BindEvents() {
  for (const ButtonEntry& entry : kButtons) {
    const auto run = [this, command = entry.command] { (commands_.get()->*command)(); };
    connect(Button(QString::fromUtf8(entry.name)), &QPushButton::clicked, this, run);
    if (entry.shortcut != nullptr) {
      connect(new QShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)), this),
              &QShortcut::activated, this, run);
    }
  }
  // Event 0 of the tree box: the current item changed, by mouse or keyboard.
  connect(tree_view_, &TreeBoxView::CurrentItemChanged, this, [this] { OnCurrentItemChanged(); });
  connect(tree_view_, &TreeBoxView::ItemMenuRequested, this, &MainWindow::ShowItemMenu);
  connect(path_box_, &QLineEdit::returnPressed, this, [this] { commands_->GoToPath(); });
  connect(drop_target_, &FileDropTarget::GotFile, this,
          [this](const QString& file_name) { commands_->LoadFile(file_name); });
  connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
          [this] { commands_->OpenFile(); });
  BindShowInTree();
  BindSaving();
  BindFind();
}

// The source box's right-click entry, with its key from anywhere in the window.
void MainWindow::BindShowInTree() {
  auto* action = new QAction(tr("Show in tree"), this);
  action->setObjectName(QStringLiteral("ShowInTree"));
  action->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  source_box_->AddMenuAction(action);
  connect(action, &QAction::triggered, this, [this] { commands_->ShowInTree(); });
}

void MainWindow::BindSaving() {
  connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this), &QShortcut::activated, this,
          [this] { commands_->Save(); });
  connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")), this),
          &QShortcut::activated, this, [this] { commands_->SaveAs(); });
  connect(source_box_, &TextBoxView::modificationChanged, this,
          [this] { commands_->SourceModificationChanged(); });
  connect(source_box_, &TextBoxView::pastedIntoEmpty, this,
          [this] { commands_->SourcePastedIntoEmpty(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (commands_->MayClose())
    event->accept();
  else
    event->ignore();
}

void MainWindow::BindFind() {
  connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, find_bar_,
          &FindBar::Open);
  connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
          [this] { FindNext(true); });
  connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated, this,
          [this] { FindNext(false); });
  connect(find_bar_, &FindBar::FindRequested, this, &MainWindow::FindNext);
  // The rows move down below the bar while it is open, so a match never hides under it.
  connect(find_bar_, &FindBar::Opened, tree_view_,
          [this] { tree_view_->ReserveTop(find_bar_->height()); });
  connect(find_bar_, &FindBar::Closed, tree_view_, [this] {
    tree_view_->ReserveTop(0);
    tree_view_->setFocus();
  });
}

void MainWindow::FindNext(bool forward) {
  // F3 with nothing to find yet opens the bar to type it.
  if (find_bar_->Text().isEmpty() && !find_bar_->isVisible()) {
    find_bar_->Open();
    return;
  }
  commands_->Find(find_bar_->Text(), forward, find_bar_->CaseSensitive());
}

void MainWindow::OnCurrentItemChanged() {
  const TreeItem item = tree_view_->CurrentItem();
  tree_box_->SetCurrentSelection(item);
  // A tree that is cleared or rebuilt loses its current item; that is no
  // selection by the user.
  if (item < 0) return;
  commands_->ShowSelectedNode();
}

void MainWindow::ShowItemMenu(TreeItem item, QPoint global) {
  if (item_menu_) item_menu_->close();
  item_menu_ = new TreeItemMenu(*commands_, item, tree_box_->Image(item) == kImageString, this);
  item_menu_->setAttribute(Qt::WA_DeleteOnClose);
  item_menu_->popup(global);  // not exec: no nested event loop
}

QPushButton* MainWindow::Button(const QString& name) const {
  for (QPushButton* button : buttons_) {
    if (button->objectName() == name) return button;
  }
  return nullptr;
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PlaceFrame();
}

bool MainWindow::event(QEvent* event) {
  // A window manager reports the frame some time after the window is shown,
  // with the first move or resize it makes.
  const QEvent::Type type = event->type();
  const bool handled = QWidget::event(event);
  if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) {
    PlaceFrame();
  }
  // The file is looked at once the activation is over: a question asked in
  // the middle of it would take the activation from the window again.
  if (type == QEvent::WindowActivate) {
    QMetaObject::invokeMethod(this, [this] { commands_->WindowActivated(); }, Qt::QueuedConnection);
  }
  return handled;
}

void MainWindow::PlaceFrame() {
  if (frame_placed_ || !isVisible() || windowHandle() == nullptr) return;
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return;  // no frame (yet): the client area is the place
  frame_placed_ = true;
  layout_->SetFirstSize(QSize(kMainWindowWidth - frame.left() - frame.right(),
                              kMainWindowHeight - frame.top() - frame.bottom()));
  // The smaller least size first, so that the window may shrink to it.
  layout_->activate();
  resize(layout_->FirstSize());
  move(kMainWindowLeft, kMainWindowTop);  // move() places the frame
}

QString MainWindow::Text(EditBox box) const {
  switch (box) {
    case EditBox::Source:
      return source_box_->WholeText();
    case EditBox::Path:
      return path_box_->text();
    case EditBox::Display:
      return display_box_->WholeText();
  }
  return {};
}

void MainWindow::SetText(EditBox box, const QString& text) {
  switch (box) {
    case EditBox::Source:
      source_box_->SetWholeText(text);
      break;
    case EditBox::Path:
      path_box_->setText(text);
      break;
    case EditBox::Display:
      display_box_->SetWholeText(text);
      break;
  }
}

SharedText MainWindow::SourceText() const { return source_box_->WholeTextShared(); }

void MainWindow::SetSourceText(const SharedText& text) { source_box_->SetWholeText(text); }

void MainWindow::SetDisplayText(const SharedText& text) { display_box_->SetWholeText(text); }

void MainWindow::ReplaceSourceText(const QString& text) { source_box_->ReplaceWholeText(text); }

void MainWindow::ReplaceSourceText(const SharedText& text) {
  source_box_->ReplaceWholeText(text);
}

bool MainWindow::SourceModified() const { return source_box_->IsModified(); }

void MainWindow::MarkSourceUnmodified() { source_box_->MarkUnmodified(); }

quint64 MainWindow::SourceChangeCount() const { return source_box_->ChangeCount(); }

TreeStore& MainWindow::Tree() { return *tree_box_; }

void MainWindow::MarkSourcePlace(qsizetype offset) {
  source_box_->MarkPlace(offset);
  source_box_->setFocus();
}

void MainWindow::TintSource(qsizetype from, qsizetype to) { source_box_->Tint(from, to); }

qsizetype MainWindow::SourceCaret() const { return source_box_->CaretPosition(); }

void MainWindow::SelectTreeItem(TreeItem item) { tree_view_->SelectItem(item); }

void MainWindow::MarkPath(qsizetype begin, qsizetype end, const QString& note) {
  path_box_->Mark(begin, end, note);
}

void MainWindow::ClearPathMark() { path_box_->ClearMark(); }

void MainWindow::ShowFindCount(int current, int total) { find_bar_->ShowCount(current, total); }

void MainWindow::MessageBox(const QString& text, MessageKind kind, const QString& title) {
  dialogs_.ShowMessage(text, kind, title);
}

bool MainWindow::SetClipboardText(const QString& text) { return dialogs_.SetClipboardText(text); }

QString MainWindow::OpenFileName(const QString& title) { return dialogs_.OpenFileName(title); }

QString MainWindow::SaveFileName(const QString& title, const QString& suggested) {
  return dialogs_.SaveFileName(title, suggested);
}

SaveChangesAnswer MainWindow::AskSaveChanges(const QString& question) {
  return dialogs_.AskSaveChanges(question);
}

bool MainWindow::AskQuestion(const QString& text, const QString& title) {
  return dialogs_.AskQuestion(text, title);
}

void MainWindow::ShowOpenFile(const QString& file_name, bool modified) {
  const QString caption = QString::fromUtf8(kMainWindowCaption);
  // The file's name alone; the platform puts its modified mark where [*] stands.
  setWindowTitle(file_name.isEmpty()
                     ? caption
                     : QStringLiteral("%1[*] \u2014 %2").arg(QFileInfo(file_name).fileName(), caption));
  setWindowFilePath(file_name);
  setWindowModified(modified);
}

bool MainWindow::WindowActive() const { return isActiveWindow(); }

// Not at once: the save that asks for it finishes inside the runner's signal.
void MainWindow::CloseWindow() {
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

LongWorkRunner& MainWindow::Work() { return *runner_; }

void ShowStartWindow(MainWindow& window, const QStringList& arguments) {
  window.show();
  if (OpensFileInWindow(arguments)) window.WindowCommands().LoadFile(arguments[0]);
}
