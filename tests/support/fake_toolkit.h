#pragma once
// An in-memory toolkit for the commands: three text boxes (the source box
// with the undo of whole replacements and typing, and its modified flag), a
// TreeStore that counts its update brackets and clears, and a record of every
// message box, question, clipboard write, file dialog and title shown.
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/toolkit.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

class CountingTreeStore : public TreeStore {
 public:
  void Clear() override {
    ++clears;
    TreeStore::Clear();
  }
  void BeginUpdate() override {
    ++begin_updates;
    TreeStore::BeginUpdate();
  }
  void EndUpdate() override {
    ++end_updates;
    TreeStore::EndUpdate();
  }

  int clears = 0;
  int begin_updates = 0;
  int end_updates = 0;
};

// Runs each long part at once, on the caller's thread, with a document of its
// own, so that a command has done all its work when it returns. A part can be
// held instead, to stand for one still running.
class ImmediateWorkRunner : public LongWorkRunner {
 public:
  bool Busy() const override { return held_.has_value(); }
  const QString& Title() const override { return held_ ? held_->title : no_title_; }
  bool Start(LongWork work) override {
    if (Busy()) return false;
    titles.push_back(work.title);
    if (hold_next) {
      hold_next = false;
      held_ = std::move(work);
      return true;
    }
    Run(work);
    return true;
  }
  void Cancel() override {
    ++cancels;
    held_.reset();
  }
  void Prepare(
      std::function<void(ViewedDocument& document, WorkProgress& progress)> work) override {
    ++preparations;
    NeverCancelled progress;
    work(document, progress);
  }
  // Work beside runs at once too, unless held until ReleaseBeside.
  void RunBeside(std::function<void()> work, std::function<void()> done) override {
    if (hold_beside) {
      held_beside_.push_back({std::move(work), std::move(done)});
      return;
    }
    work();
    if (done) done();
  }
  // Runs the held work beside, in the order it came.
  void ReleaseBeside() {
    std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
    held.swap(held_beside_);
    for (auto& [work, done] : held) {
      work();
      if (done) done();
    }
  }
  // Lets the held part run and finish.
  void Release() {
    if (!held_) return;
    LongWork work = std::move(*held_);
    held_.reset();
    Run(work);
  }

  ViewedDocument document;
  bool hold_next = false;
  bool hold_beside = false;
  std::vector<QString> titles;  // of every part started
  int cancels = 0;
  int preparations = 0;

 private:
  class NeverCancelled : public WorkProgress {
   public:
    bool Cancelled() const override { return false; }
    void Report(int) override {}
  };
  void Run(LongWork& work) {
    NeverCancelled progress;
    work.run(document, progress);
    if (work.finish) work.finish();
  }

  std::optional<LongWork> held_;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held_beside_;
  QString no_title_;
};

struct ShownMessage {
  QString text;
  MessageKind kind;
  QString title;
  int items_when_shown;  // tree items at the moment the box came up
};

struct PathMark {
  qsizetype begin;
  qsizetype end;
  QString note;
};

class FakeToolkit : public Toolkit {
 public:
  QString Text(EditBox box) const override {
    ++reads[static_cast<int>(box)];
    if (box == EditBox::Source) path_when_source_read = texts[static_cast<int>(EditBox::Path)];
    return texts[static_cast<int>(box)];
  }
  // As the source box does: a text set is fresh, with no undo history and
  // unmodified; a text replaced is one step that UndoSource takes back.
  void SetText(EditBox box, const QString& text) override {
    texts[static_cast<int>(box)] = text;
    if (box != EditBox::Source) return;
    source_undo.clear();
    clean_depth = 0;
    SourceChanged();
  }
  // As the source box does: a file's text set as UTF-8 bytes is handed on
  // as those bytes while the box shows it.
  SharedText SourceText() const override {
    const QString text = Text(EditBox::Source);
    if (source_as_set.IsUtf8() && source_as_set.ToUtf16() == text) return source_as_set;
    return SharedText::FromUtf16(text);
  }
  void SetSourceText(const SharedText& text) override {
    SetText(EditBox::Source, text.ToUtf16());
    source_as_set = text;
  }
  using Toolkit::ReplaceSourceText;
  void ReplaceSourceText(const QString& text) override {
    // A clean point that an undo went behind can no longer be reached.
    if (clean_depth && *clean_depth > source_undo.size()) clean_depth.reset();
    source_undo.push_back(Source());
    Source() = text;
    SourceChanged();
  }
  // The user's typing (or Ctrl+V) in the source box: one step of its undo.
  void TypeInSource(const QString& text) { ReplaceSourceText(text); }
  // The source box's undo: false when it has nothing to take back.
  bool UndoSource() {
    if (source_undo.empty()) return false;
    Source() = source_undo.back();
    source_undo.pop_back();
    SourceChanged();
    return true;
  }
  bool SourceModified() const override { return clean_depth != source_undo.size(); }
  void MarkSourceUnmodified() override {
    clean_depth = source_undo.size();
    NoteModification();
  }
  quint64 SourceChangeCount() const override { return source_changes; }
  TreeStore& Tree() override { return tree; }
  void TintSource(qsizetype from, qsizetype to) override {
    source_tint = {from, to};
    ++source_tints;
  }
  qsizetype SourceCaret() const override { return source_caret; }
  void MarkSourcePlace(qsizetype offset) override {
    marked_source_places.push_back({offset, static_cast<int>(messages.size())});
  }
  // As the tree box does: a selection event only for another item.
  void SelectTreeItem(TreeItem item) override {
    selected_items.push_back(item);
    if (item == tree.CurrentSelection()) return;
    tree.SetCurrentSelection(item);
    if (on_selection) on_selection();
  }
  void MarkPath(qsizetype begin, qsizetype end, const QString& note) override {
    path_mark = PathMark{begin, end, note};
  }
  void ClearPathMark() override { path_mark.reset(); }
  void ShowFindCount(int current, int total) override { find_counts.push_back({current, total}); }
  void MessageBox(const QString& text, MessageKind kind, const QString& title) override {
    messages.push_back({text, kind, title, tree.ItemCount()});
  }
  bool SetClipboardText(const QString& text) override {
    clipboard_offers.push_back(text);
    if (!clipboard_accepts) return false;
    clipboard.push_back(text);
    return true;
  }
  QString OpenFileName(const QString& title) override {
    open_dialog_titles.push_back(title);
    return file_to_open;
  }
  QString SaveFileName(const QString& title, const QString& suggested) override {
    save_dialogs.push_back({title, suggested});
    return file_to_save;
  }
  SaveChangesAnswer AskSaveChanges(const QString& question) override {
    save_questions.push_back(question);
    if (on_question) on_question();
    return save_changes_answer;
  }
  bool AskQuestion(const QString& text, const QString& title) override {
    questions.push_back({text, title});
    if (on_question) on_question();
    return question_answer;
  }
  void ShowOpenFile(const QString& file_name, bool modified) override {
    shown_files.push_back({file_name, modified});
  }
  bool WindowActive() const override { return window_active; }
  void CloseWindow() override { ++close_requests; }
  LongWorkRunner& Work() override { return work; }

  QString& Source() { return texts[static_cast<int>(EditBox::Source)]; }
  QString& Path() { return texts[static_cast<int>(EditBox::Path)]; }
  QString& Display() { return texts[static_cast<int>(EditBox::Display)]; }

  QString texts[3];
  // The source text as SetSourceText last took it.
  SharedText source_as_set;
  // The source texts that UndoSource brings back, the last first.
  std::vector<QString> source_undo;
  // How many steps of the undo the unmodified text lies at; none when no
  // undo reaches it any more.
  std::optional<std::size_t> clean_depth = 0;
  quint64 source_changes = 0;
  // What the window does when the modified flag changes
  // (Commands::SourceModificationChanged).
  std::function<void()> on_modification_changed;
  mutable int reads[3] = {0, 0, 0};
  // What the path box held when the source box was last read.
  mutable QString path_when_source_read;
  CountingTreeStore tree;
  std::vector<std::pair<int, int>> find_counts;  // every count told, current of total
  std::vector<ShownMessage> messages;
  // Every place marked in the source text, with the message boxes shown before it.
  struct MarkedPlace {
    qsizetype offset;
    int messages_before;
    bool operator==(const MarkedPlace&) const = default;
  };
  std::vector<MarkedPlace> marked_source_places;
  // The tinted stretch of the source text, [from, to); none when empty. It
  // goes with a change of the text, as the box's does. How many tints (and
  // clearings) were told.
  std::pair<qsizetype, qsizetype> source_tint{0, 0};
  int source_tints = 0;
  qsizetype source_caret = 0;
  // Every text offered to the clipboard, and those it took.
  std::vector<QString> clipboard_offers;
  std::vector<QString> clipboard;
  bool clipboard_accepts = true;
  // The file the file dialog gives (empty: the user cancels it), and the
  // title of every file dialog shown.
  QString file_to_open;
  std::vector<QString> open_dialog_titles;
  ImmediateWorkRunner work;
  // Every item SelectTreeItem was given, and what a selection event runs
  // (the window's handler: Commands::ShowSelectedNode).
  std::vector<TreeItem> selected_items;
  std::function<void()> on_selection;
  std::optional<PathMark> path_mark;

  // The Save As dialog: every title and suggested name, and the name it gives
  // (empty: the user cancels it).
  struct SaveDialog {
    QString title;
    QString suggested;
  };
  std::vector<SaveDialog> save_dialogs;
  QString file_to_save;
  // Every "save the changes?" asked, and the answer given: by default the
  // user lets the edits go, as the window did before it asked.
  std::vector<QString> save_questions;
  SaveChangesAnswer save_changes_answer = SaveChangesAnswer::Discard;
  // Every yes-or-no question asked, and the answer given.
  struct Question {
    QString text;
    QString title;
  };
  std::vector<Question> questions;
  bool question_answer = false;
  // Runs as any question comes up, before it is answered.
  std::function<void()> on_question;
  // Every file shown in the title (empty: none), with its modified mark.
  struct ShownFile {
    QString file_name;
    bool modified;
    bool operator==(const ShownFile&) const = default;
  };
  std::vector<ShownFile> shown_files;
  bool window_active = false;
  int close_requests = 0;

 private:
  void SourceChanged() {
    ++source_changes;
    source_tint = {0, 0};
    NoteModification();
  }
  // As the box's modificationChanged: only when the flag flips.
  void NoteModification() {
    if (SourceModified() == modified_) return;
    modified_ = SourceModified();
    if (on_modification_changed) on_modification_changed();
  }
  bool modified_ = false;
};
