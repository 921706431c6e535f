#pragma once
// The main window "Jelvaro": fifteen controls, placed by the window's layout,
// the set-up that runs once they exist, and the table binding each button to
// its command. It is also the window toolkit the commands work through.
#include <QString>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/toolkit.h"
#include "shell/tree_item_menu.h"

class BalloonTip;
class Commands;
class Dialogs;
class FileDropRefuser;
class FileDropTarget;
class FindBar;
class TextBoxView;
class OneLineBox;
class QPushButton;
class TreeBoxView;

class WindowLayout;
class WorkProgressDialog;
class WorkRunner;
struct ButtonEntry;

// Place of the window, frame included, in screen pixels; the caption is
// kMainWindowCaption.
inline constexpr int kMainWindowLeft = 50;
inline constexpr int kMainWindowTop = 50;
inline constexpr int kMainWindowWidth = 875;
inline constexpr int kMainWindowHeight = 520;

class MainWindow;

// The window as the tool starts it: shown, and when the arguments (those after
// the program's name) name one file to open, jelvaro FILE, that file read into
// the source box as a dropped one. Its text arrives once events are processed.
void ShowStartWindow(MainWindow& window, const QStringList& arguments);

class MainWindow : public QWidget, public Toolkit {
  Q_OBJECT
 public:
  // dialogs must outlive the window.
  explicit MainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Toolkit
  QString Text(EditBox box) const override;
  void SetText(EditBox box, const QString& text) override;
  SharedText SourceText() const override;
  void SetSourceText(const SharedText& text) override;
  void SetDisplayText(const SharedText& text) override;
  void ReplaceSourceText(const QString& text) override;
  void ReplaceSourceText(const SharedText& text) override;
  bool SourceModified() const override;
  void MarkSourceUnmodified() override;
  quint64 SourceChangeCount() const override;
  TreeStore& Tree() override;
  void MarkSourcePlace(qsizetype offset) override;
  void TintSource(qsizetype from, qsizetype to) override;
  qsizetype SourceCaret() const override;
  void SelectTreeItem(TreeItem item) override;
  void MarkPath(qsizetype begin, qsizetype end, const QString& note) override;
  void ClearPathMark() override;
  void ShowFindCount(int current, int total) override;
  void MessageBox(const QString& text, MessageKind kind, const QString& title) override;
  bool SetClipboardText(const QString& text) override;
  QString OpenFileName(const QString& title) override;
  QString SaveFileName(const QString& title, const QString& suggested) override;
  SaveChangesAnswer AskSaveChanges(const QString& question) override;
  bool AskQuestion(const QString& text, const QString& title) override;
  void ShowOpenFile(const QString& file_name, bool modified) override;
  bool WindowActive() const override;
  void CloseWindow() override;
  LongWorkRunner& Work() override;

  // The controls.
  TextBoxView* SourceBox() const { return source_box_; }
  OneLineBox* PathBox() const { return path_box_; }
  TextBoxView* DisplayBox() const { return display_box_; }
  TreeBoxView* TreeView() const { return tree_view_; }
  FindBar* Finder() const { return find_bar_; }
  TreeStore& TreeItems() const { return *tree_box_; }
  // A button by its control name (按钮1, 按钮_解析按钮, ...); null for an unknown name.
  QPushButton* Button(const QString& name) const;
  BalloonTip* Tips() const { return balloon_tip_; }
  FileDropTarget* DropTarget() const { return drop_target_; }

  // The commands the controls are bound to.
  Commands& WindowCommands() const { return *commands_; }
  // The tree item's menu while it is open; null otherwise.
  TreeItemMenu* ItemMenu() const { return item_menu_; }
  // The long parts of commands, and the dialog that shows their progress.
  WorkRunner& Runner() const { return *runner_; }
  WorkProgressDialog& Progress() const { return *progress_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  // Edits not saved are asked about first; a save the user chose runs in the
  // background and the window closes once it succeeded.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void AddButton(const ButtonEntry& entry);
  // The created handler: visual style, drop target, tips.
  void OnCreated();
  void AttachTips();
  void BindEvents();
  // Ctrl+S, Ctrl+Shift+S and what the source box tells the commands about
  // its text.
  void BindShowInTree();
  void BindSaving();
  // Sizes the window so that its frame, not its client area, lies at the
  // layout's place; the frame is only known once the window is shown, and
  // under some window managers only a little later. Done once.
  void PlaceFrame();
  void OnCurrentItemChanged();
  void ShowItemMenu(TreeItem item, QPoint global);
  // Ctrl+F, F3 and the find bar.
  void BindFind();
  void FindNext(bool forward);

  Dialogs& dialogs_;
  WindowLayout* layout_ = nullptr;
  BalloonTip* balloon_tip_ = nullptr;
  FileDropTarget* drop_target_ = nullptr;
  FileDropRefuser* drop_refuser_ = nullptr;
  TreeBoxView* tree_view_ = nullptr;
  QPointer<TreeItemMenu> item_menu_;
  FindBar* find_bar_ = nullptr;  // a child of the tree view, over its top
  TextBoxView* source_box_ = nullptr;
  OneLineBox* path_box_ = nullptr;
  TextBoxView* display_box_ = nullptr;
  std::vector<QPushButton*> buttons_;
  std::unique_ptr<TreeStore> tree_box_;  // shown by tree_view_
  std::unique_ptr<Commands> commands_;
  // Declared after the commands, so it is gone, with its thread, before them:
  // no part or finish of a command outlives it.
  std::unique_ptr<WorkRunner> runner_;
  WorkProgressDialog* progress_ = nullptr;
  bool frame_placed_ = false;
};
