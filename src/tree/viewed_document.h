#pragma once
// The document behind the tree and the display box: the source text it was
// loaded from, its index, and the engine's document only where the index
// cannot answer. Loading the same text again gives the same document and no
// view changes it, so it stands in for a fresh load while the source text is
// unchanged.
//
// Each step that reads the whole text takes a token and stops soon after it
// is cancelled. A load cancelled leaves nothing loaded (the next load reads
// its text afresh); a tree cancelled leaves the document as it was before.
#include <QString>
#include <memory>

#include "document/cancel_token.h"
#include "document/element_marks.h"
#include "document/json_document.h"
#include "document/json_index.h"
#include "document/script_error_info.h"
#include "text/shared_text.h"
#include "tree/tree_sink.h"
#include "tree/tree_store.h"

class ViewedDocument {
 public:
  ViewedDocument();
  ~ViewedDocument();
  ViewedDocument(const ViewedDocument&) = delete;
  ViewedDocument& operator=(const ViewedDocument&) = delete;

  // Loads source, as 解析 would, unless it is the text loaded last. A text
  // held as UTF-8 goes to the index as it is, decoded only where the scanner
  // or the engine must read it.
  void Load(const SharedText& source, const CancelToken* cancel = nullptr);
  void Load(const QString& source, const CancelToken* cancel = nullptr) {
    Load(SharedText::FromUtf16(source), cancel);
  }
  // Gets ready for a Parse of source where the index alone can do it: loads
  // it and, unless told otherwise, builds its tree ahead, so that Load and
  // BuildTree for the same text find both done. A text only the engine reads
  // is left for Parse. The index alone is built ahead while a tree of another
  // text is still shown: that tree and the index it reads stay until Parse,
  // and a second whole tree beside them would double what is held.
  enum class Ahead { IndexAndTree, IndexOnly };
  void Prepare(const SharedText& source, const CancelToken* cancel = nullptr,
               Ahead ahead = Ahead::IndexAndTree);
  void Prepare(const QString& source, const CancelToken* cancel = nullptr,
               Ahead ahead = Ahead::IndexAndTree) {
    Prepare(SharedText::FromUtf16(source), cancel, ahead);
  }
  bool IsLoadedFrom(const SharedText& source) const { return has_text_ && text_.SameAs(source); }
  bool IsLoadedFrom(const QString& source) const {
    return IsLoadedFrom(SharedText::FromUtf16(source));
  }
  // Loads a file's bytes as the text the source box holds after a drop
  // (BytesToText). The index reads the bytes as they are; they are decoded
  // only where the scanner or the engine must read the text.
  void LoadBytes(QByteArray bytes, const CancelToken* cancel = nullptr);
  // The same for a file, read in place where it can be mapped. False, with
  // nothing loaded, when the file cannot be read.
  bool LoadFile(const QString& file_name, const CancelToken* cancel = nullptr);
  // After LoadFile: true when the file changed while it was read, or since
  // (another program shortened or wrote it). Whatever the document answered
  // up to now may then be wrong and is dropped; a file deleted or replaced
  // by another leaves the text read as it was.
  bool FileChanged() const { return index_->FileChanged(); }

  // Before another text comes in while this one's tree is still shown: the
  // text's pages leave memory where they can have a file of their own
  // behind them (SharedText::LetBytesGo), and the index's records too while
  // a tree reads them; they come back only where the tree or a selection
  // reads them, so two texts and two indexes are not all held whole.
  void LetTextPagesGo(const CancelToken* cancel = nullptr);

  // What 解析 returns for the text, and what it reports (Number 0 unless the
  // text is not JSON).
  bool Loaded() const { return loaded_; }
  const ScriptErrorInfo& Error() const { return error_; }

  // The items of Parse, below parent -1. A tree built ahead is handed over.
  void BuildTree(TreeSink& box, const CancelToken* cancel = nullptr);
  // Each BuildTree numbers its tree (1, 2, ...; 0 before the first). The
  // tree of that number came from the index, and the index still holds its
  // text: the index's walk then names that tree's items (index_tree_walk.h).
  int TreesBuilt() const { return trees_built_; }
  bool IndexNamesItemsOf(int tree) const {
    return tree != 0 && tree == trees_built_ && tree_from_index_;
  }
  const JsonIndex& Index() const { return *index_; }
  // The index, for reading on another thread: a later load builds another
  // rather than change one still shared.
  std::shared_ptr<const JsonIndex> SharedIndex() const { return index_; }
  // What selecting an item of this path shows: 取通用属性(path, true).
  QString ValueJson(const QString& path, const CancelToken* cancel = nullptr);
  // The same text as the display box takes it: from the index as its UTF-8
  // bytes, so that a large value is neither decoded nor copied on the way.
  SharedText ValueText(const QString& path, const CancelToken* cancel = nullptr);

  // How many times the text went to the engine, and how many times to the index.
  int EngineLoads() const { return engine_loads_; }
  int IndexBuilds() const { return index_builds_; }

  // The text loaded last.
  const QString& SourceText();

 private:
  void Reset();
  // An index to build into: the current one, its pages already written,
  // unless a tree still reads it.
  void TakeUnsharedIndex();
  void LoadIndexed(JsonIndex::Outcome outcome, const CancelToken* cancel);
  void LoadRefused(const CancelToken* cancel);
  static SharedText ReadableText(const SharedText& source, const CancelToken* cancel);
  // From a text held as UTF-8 or UTF-16 (SharedText::Readable).
  JsonIndex::Outcome BuildIndex(const SharedText& source, const CancelToken* cancel);
  void Hold(const SharedText& source, const SharedText& readable);
  // After a cancelled load: nothing is loaded, and no text counts as loaded.
  void Forget();
  // The text, its engine document and its error, whichever way they are held.
  void DropText();
  类_json& Engine(const CancelToken* cancel);
  // The engine's document is dropped when work on it was cancelled: an
  // interrupted script may have left it half-done. It is loaded again when needed.
  void DropEngineIfCancelled(const CancelToken* cancel);

  // The text given to Load or Prepare, as given.
  SharedText text_;
  bool has_text_ = false;
  QString source_;
  bool has_source_ = false;  // source_ holds the text; otherwise bytes_ do
  QByteArray bytes_;
  SharedText held_bytes_;  // bytes_ as a text, whose pages may leave memory
  bool loaded_ = false;
  ScriptErrorInfo error_;
  std::shared_ptr<JsonIndex> index_;  // shared with a tree built from it
  bool index_pages_gone_ = false;  // its records moved to a file (LetTextPagesGo)
  // Of index_: a selection deep in a long array hops from the nearest mark.
  ElementMarks element_marks_;
  // A tree built ahead, until BuildTree hands it over; null for none. Its
  // memory goes with it, not only its items.
  std::unique_ptr<TreeStore> prepared_tree_;
  std::unique_ptr<类_json> engine_;  // loaded from source_ when made
  int engine_loads_ = 0;
  int trees_built_ = 0;
  bool tree_from_index_ = false;  // the last tree, while its text stays loaded
  int index_builds_ = 0;
};
