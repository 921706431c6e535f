#include "shell/main_window.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <string_view>

#include "shell/dialogs.h"
#include "shell/node_images.h"
#include "shell/sample_documents.h"
#include "shell/small_commands.h"
#include "shell/text_boxes.h"
#include "shell/tree_view_box.h"
#include "shell/window_components.h"
#include "text/formatted_length.h"
#include "text/json_text.h"
#include "tree/tree_commands.h"

namespace {

// The row of buttons below the source box; places are client-area pixels.
constexpr int kButtonTop = 321;
constexpr int kButtonHeight = 25;

// The buttons with a tip, in the order the tips are attached.
struct ButtonTip {
  const char* button;
  const char* tip;
};
constexpr ButtonTip kTips[] = {
    {"按钮1", "源文件1"},
    {"按钮2", "源文件2"},
    {"按钮_解析按钮", "JSON解析"},
    {"按钮_格式化文本", "源文本格式化展开"},
    {"按钮_压缩", "源文本格式化收缩"},
    {"按钮_展开", "视图展开"},
    {"按钮_收缩", "视图收缩"},
    {"按钮_清空J", "清空源代码文件"},
    {"按钮_生成代码", "生成E格式代码"},
};

void SetTextColour(QWidget* box, QColor colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, colour);
  box->setPalette(palette);
}

// The themed look of the window; the argument 3 of the classic call asks for
// the common-controls look, which Fusion stands for here.
void SwitchVisualStyleOn(int /*style*/) {
  const QString name = QStringLiteral("Fusion");
  if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0) return;
  if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
}

QString FromBytes(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setWindowTitle(QString::fromUtf8(kMainWindowCaption));
  // Until the frame is known the client area takes the whole place.
  move(kMainWindowLeft, kMainWindowTop);
  resize(kMainWindowWidth, kMainWindowHeight);
  CreateControls();
  OnCreated();
  BindEvents();
}

MainWindow::~MainWindow() = default;

QPushButton* MainWindow::AddButton(const char* name, const QString& caption, QRect place) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(place);
  buttons_.push_back(button);
  return button;
}

void MainWindow::CreateControls() {
  // In the order of the layout; no layout manager, so nothing moves or resizes.
  balloon_tip_ = new BalloonTip(this);
  balloon_tip_->setObjectName(QStringLiteral("气球提示框1"));

  AddButton("按钮2", QStringLiteral("数2"), QRect(454, kButtonTop, 35, kButtonHeight));
  AddButton("按钮1", QStringLiteral("数1"), QRect(420, kButtonTop, 30, kButtonHeight));

  drop_target_ = new FileDropTarget(this);
  drop_target_->setObjectName(QStringLiteral("拖放对象1"));

  tree_view_ = new TreeBoxView(this);
  tree_view_->setObjectName(QStringLiteral("树型框"));
  tree_view_->setAccessibleName(tree_view_->objectName());
  tree_view_->setGeometry(8, 8, 198, 479);
  tree_box_ = std::make_unique<ShellTreeBox>(*tree_view_, DrawNodeImages());

  source_box_ = new MultiLineBox(this);
  source_box_->setObjectName(QStringLiteral("编辑框_源码框"));
  source_box_->setGeometry(209, 8, 652, 304);
  source_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  source_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetTextColour(source_box_, QColor(88, 48, 224));

  path_box_ = new OneLineBox(this);
  path_box_->setObjectName(QStringLiteral("输出框"));
  path_box_->setGeometry(209, 321, 208, 25);

  AddButton("按钮_解析按钮", QStringLiteral("解析"), QRect(493, kButtonTop, 50, kButtonHeight));
  AddButton("按钮_格式化文本", QStringLiteral("格式"), QRect(545, kButtonTop, 50, kButtonHeight));
  AddButton("按钮_压缩", QStringLiteral("压缩"), QRect(600, kButtonTop, 50, kButtonHeight));
  AddButton("按钮_展开", QStringLiteral("展开"), QRect(652, kButtonTop, 50, kButtonHeight));
  AddButton("按钮_收缩", QStringLiteral("收缩"), QRect(704, kButtonTop, 50, kButtonHeight));
  AddButton("按钮_清空J", QStringLiteral("清空"), QRect(756, kButtonTop, 50, kButtonHeight));
  AddButton("按钮_生成代码", QStringLiteral("生成E源"), QRect(808, kButtonTop, 50, kButtonHeight));

  display_box_ = new MultiLineBox(this);
  display_box_->setObjectName(QStringLiteral("显示框"));
  display_box_->setGeometry(210, 356, 652, 130);
  display_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  display_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetTextColour(display_box_, QColor(255, 0, 0));

  tree_commands_ = std::make_unique<TreeCommands>(*this);
}

void MainWindow::OnCreated() {
  SwitchVisualStyleOn(3);

  // Only the source box takes files; every other control that would take a
  // drop of its own (the edit boxes take URLs as text) refuses them.
  drop_target_->Register(source_box_);
  drop_refuser_ = new FileDropRefuser(this);
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != source_box_) drop_refuser_->Guard(control);
  }

  for (const ButtonTip& tip : kTips) {
    QPushButton* button = Button(QString::fromUtf8(tip.button));
    if (button == nullptr) continue;
    balloon_tip_->Attach(button, QString::fromUtf8(tip.tip), -1, button->width(), button->height());
  }
}

void MainWindow::BindEvents() {
  const auto bind = [this](const char* name, auto command) {
    connect(Button(QString::fromUtf8(name)), &QPushButton::clicked, this, command);
  };
  bind("按钮_解析按钮", [this] { tree_commands_->Parse(); });
  bind("按钮_格式化文本", [this] { FormatSource(); });
  bind("按钮_压缩", [this] { CompressSource(); });
  bind("按钮_生成代码", [this] { tree_commands_->GenerateSnippet(); });
  bind("按钮_展开", [this] { ExpandAll(); });
  bind("按钮_收缩", [this] { CollapseAll(); });
  bind("按钮_清空J", [this] { ClearSource(); });
  bind("按钮1", [this] { LoadSample1(); });
  bind("按钮2", [this] { LoadSample2(); });
  // Event 0 of the tree box: the current item changed, by mouse or keyboard.
  connect(tree_view_, &TreeBoxView::CurrentItemChanged, this, [this] { OnCurrentItemChanged(); });
  connect(drop_target_, &FileDropTarget::GotFile, this, &MainWindow::LoadDroppedFile);
  connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
          &MainWindow::OpenFile);
}

void MainWindow::OnCurrentItemChanged() {
  const TreeItem item = tree_view_->CurrentItem();
  tree_box_->SetCurrentSelection(item);
  // A tree that is cleared or rebuilt loses its current item; that is no
  // selection by the user.
  if (item < 0) return;
  tree_commands_->ShowSelectedNode();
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
  return handled;
}

void MainWindow::PlaceFrame() {
  if (frame_placed_ || !isVisible() || windowHandle() == nullptr) return;
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return;  // no frame (yet): the client area is the place
  frame_placed_ = true;
  resize(kMainWindowWidth - frame.left() - frame.right(),
         kMainWindowHeight - frame.top() - frame.bottom());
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

TreeBox& MainWindow::Tree() { return *tree_box_; }

void MainWindow::MessageBox(const QString& text, int flags, const QString& title) {
  dialogs_.ShowMessage(text, flags, title);
}

bool MainWindow::SetClipboardText(const QString& text) { return dialogs_.SetClipboardText(text); }

void MainWindow::FormatSource() {
  const QByteArray bytes = Text(EditBox::Source).toUtf8();
  const std::string_view source(bytes.constData(), bytes.size());
  // Format's output grows with the square of the nesting depth: a small text
  // of nothing but opening brackets would take gigabytes. Such a result could
  // not be held or shown, so the source stays as it is and the user is told.
  if (source.size() >= kFormatAlwaysFitsBelow) {
    const std::uint64_t length = FormattedLength(source);
    if (length > kLargestFormattedText) {
      MessageBox(FormatTooLargeMessage(length), kMessageExclamation,
                 QStringLiteral("格式化失败："));
      return;
    }
  }
  SetText(EditBox::Source, FromBytes(FormatJsonText(source)));
}

void MainWindow::CompressSource() {
  const QByteArray bytes = Text(EditBox::Source).toUtf8();
  SetText(EditBox::Source,
          FromBytes(CompressJsonText(std::string_view(bytes.constData(), bytes.size()))));
}

void MainWindow::ExpandAll() {
  tree_box_->BeginExpansionBatch();
  ExpandAllItems(*tree_box_);
  tree_box_->EndExpansionBatch();
}

void MainWindow::CollapseAll() {
  tree_box_->BeginExpansionBatch();
  CollapseAllItems(*tree_box_);
  tree_box_->EndExpansionBatch();
}

void MainWindow::ClearSource() { SetText(EditBox::Source, QString()); }

void MainWindow::LoadSample1() { SetText(EditBox::Source, SampleDocument1()); }

void MainWindow::LoadSample2() { SetText(EditBox::Source, SampleDocument2()); }

void MainWindow::OpenFile() {
  const QString file_name = dialogs_.OpenFileName(QStringLiteral("打开JSON文件"));
  if (!file_name.isEmpty()) LoadDroppedFile(file_name);
}

void MainWindow::LoadDroppedFile(const QString& file_name) {
  const std::optional<QByteArray> bytes = ReadWholeFile(file_name);
  if (!bytes) {
    // Keep the user's text: an unreadable file must not wipe the box.
    MessageBox(UnreadableFileMessage(file_name), kMessageExclamation,
               QString::fromUtf8(kMainWindowCaption));
    return;
  }
  SetText(EditBox::Source, BytesToText(*bytes));
}
