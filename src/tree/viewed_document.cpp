#include "tree/viewed_document.h"

#include "document/index_query.h"
#include "document/json_syntax.h"
#include "text/file_backed_bytes.h"
#include "text/file_text.h"
#include "tree/index_tree_builder.h"
#include "tree/tree_builder.h"

ViewedDocument::ViewedDocument() : index_(std::make_shared<JsonIndex>()) {}
ViewedDocument::~ViewedDocument() = default;

void ViewedDocument::Reset() {
  // The earlier document goes first, so two large documents are never held at once.
  DropText();
  prepared_tree_.reset();
  tree_from_index_ = false;
  element_marks_.Clear();
  ++index_builds_;
  TakeUnsharedIndex();
}

void ViewedDocument::TakeUnsharedIndex() {
  // A tree built from the index keeps it for its texts; the next text gets an
  // index of its own rather than changing the one the tree reads. The one
  // the tree reads is not kept for reuse once the tree lets it go: it would
  // be a second index held beside the current one for as long as both live.
  // With huge pages a fresh index is written about as fast as one written
  // again (bench_index: "a fresh index each time").
  if (index_.use_count() == 1 && !index_pages_gone_) return;
  index_ = std::make_shared<JsonIndex>();
  index_pages_gone_ = false;
}

void ViewedDocument::Prepare(const SharedText& source, const CancelToken* cancel, Ahead ahead) {
  if (IsLoadedFrom(source)) return;
  Reset();
  const SharedText readable = ReadableText(source, cancel);
  const JsonIndex::Outcome outcome =
      Cancelled(cancel) ? JsonIndex::Outcome::Cancelled : BuildIndex(readable, cancel);
  if (outcome != JsonIndex::Outcome::Loaded) {
    Forget();  // nothing is kept: Load reads the text again
    return;
  }
  Hold(source, readable);
  LoadIndexed(outcome, cancel);
  if (ahead == Ahead::IndexAndTree && loaded_ && IndexBuildsTree(*index_)) {
    prepared_tree_ = std::make_unique<TreeStore>();
    BuildTreeFromIndex(index_, *prepared_tree_, cancel, &element_marks_);
    // A tree cut short is not kept; the document itself is whole.
    if (Cancelled(cancel)) prepared_tree_.reset();
  }
}

void ViewedDocument::Load(const SharedText& source, const CancelToken* cancel) {
  if (IsLoadedFrom(source)) return;
  Reset();
  const SharedText readable = ReadableText(source, cancel);
  if (Cancelled(cancel)) {
    Forget();
    return;
  }
  Hold(source, readable);
  LoadIndexed(BuildIndex(readable, cancel), cancel);
}

// An edited text is read back here, on the document's thread, stopping
// when the work is cancelled.
SharedText ViewedDocument::ReadableText(const SharedText& source, const CancelToken* cancel) {
  return source.Readable([cancel] { return Cancelled(cancel); });
}

JsonIndex::Outcome ViewedDocument::BuildIndex(const SharedText& source,
                                              const CancelToken* cancel) {
  if (source.IsUtf8()) return index_->BuildFromSharedUtf8(source.Utf8(), cancel);
  return index_->BuildFromUtf16(source.Utf16(), cancel);
}

// Bytes held stay bytes until the scanner or the engine asks for the units.
// The text given is kept to tell it again; its readable form is what is read.
void ViewedDocument::Hold(const SharedText& source, const SharedText& readable) {
  text_ = source;
  has_text_ = true;
  if (readable.IsUtf8()) {
    bytes_ = readable.Utf8();
    held_bytes_ = readable;
  } else {
    source_ = readable.Utf16();
    has_source_ = true;
  }
}

void ViewedDocument::LetTextPagesGo(const CancelToken* cancel) {
  const auto stop = [cancel] { return Cancelled(cancel); };
  held_bytes_.LetBytesGo(stop);
  // A tree shown reads its index only where it is looked at: the records can
  // go too. The next text then gets an index of its own, as it would anyway
  // while the tree lives, rather than write into pages that have a file behind them.
  if (index_.use_count() == 1 || !index_->Loaded()) return;
  const std::string_view records = index_->RecordBytes();
  FileBackedBytes backing(records.data(), static_cast<qsizetype>(records.size()));
  if (!backing.MoveToFile(stop)) return;
  backing.Release(0, static_cast<qsizetype>(records.size()));
  index_pages_gone_ = true;
}

void ViewedDocument::LoadBytes(QByteArray bytes, const CancelToken* cancel) {
  Reset();
  bytes_ = std::move(bytes);
  LoadIndexed(index_->BuildFromSharedUtf8(bytes_, cancel), cancel);
}

bool ViewedDocument::LoadFile(const QString& file_name, const CancelToken* cancel) {
  MappedFile file;
  if (!file.Open(file_name, jelvaro::json_walk::kPadding)) {
    std::optional<QByteArray> bytes = ReadWholeFile(file_name);
    if (!bytes) return false;
    LoadBytes(*std::move(bytes), cancel);
    return true;
  }
  Reset();
  const JsonIndex::Outcome outcome = index_->BuildFromFile(std::move(file), cancel);
  // The bytes stay in the index's mapping; the text is decoded from them only
  // where the scanner or the engine must read it.
  const std::string_view mapped = index_->Text();
  bytes_ = QByteArray::fromRawData(mapped.data(), static_cast<qsizetype>(mapped.size()));
  LoadIndexed(outcome, cancel);
  return true;
}

void ViewedDocument::LoadIndexed(JsonIndex::Outcome outcome, const CancelToken* cancel) {
  switch (outcome) {
    case JsonIndex::Outcome::Loaded:
      // 解析 is true unless the root is null.
      loaded_ = index_->Kind(JsonIndex::kRoot) != kKindNull;
      return;
    case JsonIndex::Outcome::Refused:
      LoadRefused(cancel);
      return;
    case JsonIndex::Outcome::Cancelled:
      Forget();
      return;
  }
}

// The index refuses what it is not sure of. A text the scanner finds broken is
// one the engine refuses too, at the place the scanner reports; any other
// goes to the engine.
void ViewedDocument::LoadRefused(const CancelToken* cancel) {
  if (Cancelled(cancel)) {
    Forget();
    return;
  }
  const QString& source = SourceText();
  const JsonSyntaxError syntax = FindJsonSyntaxError(source, cancel);
  if (Cancelled(cancel)) {
    Forget();
    return;
  }
  if (syntax.found) {
    loaded_ = false;
    error_ = SyntaxErrorInfo(source, syntax);
    return;
  }
  engine_ = std::make_unique<类_json>();
  loaded_ = engine_->解析(source, &error_, cancel);
  ++engine_loads_;
  if (Cancelled(cancel)) Forget();
}

void ViewedDocument::Forget() {
  DropText();
  loaded_ = false;
}

void ViewedDocument::DropText() {
  engine_.reset();
  text_ = SharedText();
  has_text_ = false;
  source_ = QString();
  bytes_ = QByteArray();
  held_bytes_ = SharedText();
  has_source_ = false;
  error_ = ScriptErrorInfo();
}

const QString& ViewedDocument::SourceText() {
  if (!has_source_) {
    source_ = BytesToText(bytes_);
    has_source_ = true;
  }
  return source_;
}

类_json& ViewedDocument::Engine(const CancelToken* cancel) {
  if (!engine_) {
    engine_ = std::make_unique<类_json>();
    engine_->解析(SourceText(), nullptr, cancel);
    ++engine_loads_;
  }
  return *engine_;
}

void ViewedDocument::DropEngineIfCancelled(const CancelToken* cancel) {
  if (Cancelled(cancel)) engine_.reset();
}

void ViewedDocument::BuildTree(TreeSink& box, const CancelToken* cancel) {
  const int trees_before = trees_built_;
  const bool from_index_before = tree_from_index_;
  ++trees_built_;
  tree_from_index_ = prepared_tree_ != nullptr || IndexBuildsTree(*index_);
  if (prepared_tree_) {
    box.TakeItems(*prepared_tree_);
    prepared_tree_.reset();
    return;
  }
  if (tree_from_index_) {
    BuildTreeFromIndex(index_, box, cancel, &element_marks_);
  } else {
    ::BuildTree(Engine(cancel), box, cancel);
    DropEngineIfCancelled(cancel);
  }
  if (Cancelled(cancel)) {
    // The tree shown is still the one built before.
    trees_built_ = trees_before;
    tree_from_index_ = from_index_before;
  }
}

QString ViewedDocument::ValueJson(const QString& path, const CancelToken* cancel) {
  return ValueText(path, cancel).ToUtf16();
}

namespace {
// A value's text shares the index's bytes only when it is a large part of
// them: the share keeps the whole text alive for as long as the value is
// shown, even once another text is loaded. Below this part of the text, a
// copy of the value costs less than what the share could hold.
constexpr std::size_t kSharedPartOfText = 10;

// The text of a value as the display box takes it, scanned here so that the
// box finds the scan done.
SharedText DisplayedText(const JsonIndex& index, IndexValueJson json) {
  if (!json.in_text) return SharedText::FromFileBytes(std::move(json.written));
  const QByteArray& whole = index.SharedBytes();
  const auto size = static_cast<qsizetype>(json.size);
  if (!whole.isEmpty() && json.size * kSharedPartOfText >= index.Text().size()) {
    return SharedText::FromUtf8Slice(whole, static_cast<qsizetype>(json.text_offset), size);
  }
  return SharedText::FromFileBytes(QByteArray(index.Text().data() + json.text_offset, size));
}
}  // namespace

SharedText ViewedDocument::ValueText(const QString& path, const CancelToken* cancel) {
  if (index_->Loaded()) {
    if (std::optional<IndexValueJson> json = IndexValueJsonAt(*index_, path, &element_marks_)) {
      return DisplayedText(*index_, *std::move(json));
    }
  }
  类_json& engine = Engine(cancel);
  QString json;
  {
    const ScriptHostRef host = engine.GetScriptObject();
    std::optional<CancelToken::EngineUse> use;
    if (host) use.emplace(cancel, host->Engine());
    json = engine.取通用属性(path, true);
  }
  DropEngineIfCancelled(cancel);
  return SharedText::FromUtf16(std::move(json));
}
