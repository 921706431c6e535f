#include "shell/text_transfers.h"

#include <QClipboard>
#include <QGuiApplication>

#include "text/text_buffer.h"

namespace {

// Selections up to this size go to the clipboard at once; larger ones only
// when a program asks for them.
constexpr qsizetype kEagerClipboard = 64 * 1024;
// A primary selection up to this size outlives a change of the text.
constexpr qsizetype kKeptPrimary = 1 << 20;

}  // namespace

PrimarySelection PrimarySelection::System() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return {};
  return {[clipboard](QMimeData* data) { clipboard->setMimeData(data, QClipboard::Selection); },
          [clipboard] { return clipboard->text(QClipboard::Selection); }};
}

TextTransfers::TextTransfers(const TextBuffer& buffer) : buffer_(buffer) {}

LazyTextMimeData* TextTransfers::Lazy(TextStretch stretch) const {
  return new LazyTextMimeData(&buffer_, stretch.from, stretch.length);
}

void TextTransfers::Copy(TextStretch stretch) {
  LazyTextMimeData* data = Lazy(stretch);
  if (stretch.length <= kEagerClipboard) data->MakeReal();
  if (clipboard_) clipboard_->MakeReal();
  clipboard_ = data;
  QGuiApplication::clipboard()->setMimeData(data);
}

// Only a stretch goes out, never its text: this runs on every change of a
// selection by the keys, each Shift+arrow included.
void TextTransfers::PublishPrimary(TextStretch stretch) {
  if (!primary_.publish) return;
  LazyTextMimeData* data = Lazy(stretch);
  primary_data_ = data;
  primary_.publish(data);
}

QMimeData* TextTransfers::DragData(TextStretch stretch) {
  LazyTextMimeData* data = Lazy(stretch);
  drag_ = data;
  drag_text_changed_ = false;
  return data;
}

std::optional<TextStretch> TextTransfers::OwnStretch(const QMimeData* data) const {
  if (data == nullptr || data != drag_.data() || drag_text_changed_) return std::nullopt;
  return TextStretch{drag_->From(), drag_->Length()};
}

void TextTransfers::BeforeChange() {
  if (clipboard_) clipboard_->MakeReal();
  clipboard_.clear();
  if (drag_) drag_->MakeReal();
  drag_text_changed_ = true;
  if (primary_data_) {
    if (primary_data_->Length() <= kKeptPrimary)
      primary_data_->MakeReal();
    else
      primary_data_->GiveUp();
  }
  primary_data_.clear();
}
