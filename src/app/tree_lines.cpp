#include "app/tree_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A plain ASCII character stands for itself; these four would break the line
// or be mistaken for an escape.
char EscapeLetter(char16_t c) {
  switch (c) {
    case u'\\':
      return '\\';
    case u'\t':
      return 't';
    case u'\r':
      return 'r';
    case u'\n':
      return 'n';
    default:
      return 0;
  }
}

char16_t UnescapedCharacter(char letter) {
  switch (letter) {
    case 't':
      return u'\t';
    case 'r':
      return u'\r';
    case 'n':
      return u'\n';
    default:
      return char16_t(letter);
  }
}

// The line's text without its TABs, picture and space: the picture
// characters hold no space, so the first space ends them.
std::string_view TextOfLine(std::string_view line) {
  const std::size_t space = line.find(' ');
  return space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
}

}  // namespace

std::string_view PictureCharacter(NodeImage image) {
  static constexpr std::string_view kPictures[] = {"?", "数", "文", "逻", "对", "组", "空"};
  if (image < 0 || image >= NodeImage(std::size(kPictures))) return kPictures[0];
  return kPictures[image];
}

// Stateless: a surrogate left unpaired at the end of one text becomes a
// replacement character there instead of waiting for the next text.
TreeLines::TreeLines() : utf8_(QStringEncoder::Utf8, QStringConverter::Flag::Stateless) {}

void TreeLines::Clear() {
  size_ = 0;
  levels_.clear();
  renamed_.clear();
}

TreeItem TreeLines::AddItem(TreeItem parent, const QString& text, NodeImage image) {
  const int level = IsItem(parent) ? levels_[parent] + 1 : 1;
  AppendLine(level, PictureCharacter(image), text);
  levels_.push_back(level);
  return ItemCount() - 1;
}

void TreeLines::SetItemText(TreeItem item, const QString& text) {
  if (IsItem(item)) renamed_[item] = text;
}

int TreeLines::IndentLevel(TreeItem item) const { return IsItem(item) ? levels_[item] : 0; }

TreeItem TreeLines::Parent(TreeItem item) const {
  if (!IsItem(item)) return -1;
  const int parent_level = levels_[item] - 1;
  for (TreeItem earlier = item - 1; earlier >= 0; --earlier) {
    if (levels_[earlier] == parent_level) return earlier;
  }
  return -1;
}

QString TreeLines::ItemText(TreeItem item) const {
  if (!IsItem(item)) return QString();
  if (const auto renamed = renamed_.find(item); renamed != renamed_.end()) return renamed->second;
  const QString escaped = QString::fromUtf8(TextOfLine(Line(item)));
  QString text;
  text.reserve(escaped.size());
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    const bool escape = escaped[i] == u'\\' && i + 1 < escaped.size();
    text += escape ? QChar(UnescapedCharacter(escaped[++i].toLatin1())) : escaped[i];
  }
  return text;
}

std::string_view TreeLines::Line(TreeItem item) const {
  const std::string_view all(bytes_.get(), size_);
  std::size_t start = 0;
  for (TreeItem i = 0; i < item; ++i) start = all.find('\n', start) + 1;
  return all.substr(start, all.find('\n', start) - start);
}

std::string_view TreeLines::Text() {
  if (!renamed_.empty()) ApplyRenames();
  return std::string_view(bytes_.get(), size_);
}

void TreeLines::FreeBytes::operator()(char* bytes) const { std::free(bytes); }

// Grown with realloc: a large block is remapped rather than copied, which
// matters when the lines of a large document run to a hundred megabytes.
char* TreeLines::Room(std::size_t more) {
  if (size_ + more > capacity_) {
    const std::size_t capacity = std::max({capacity_ * 2, size_ + more, std::size_t(1) << 16});
    char* bytes = static_cast<char*>(std::realloc(bytes_.get(), capacity));
    if (!bytes) throw std::bad_alloc();
    (void)bytes_.release();
    bytes_.reset(bytes);
    capacity_ = capacity;
  }
  return bytes_.get() + size_;
}

void TreeLines::AppendLine(int level, std::string_view picture, QStringView text) {
  const std::size_t tabs = std::size_t(level - 1);
  char* out = Room(tabs + picture.size() + 1);
  std::memset(out, '\t', tabs);
  out = std::copy(picture.begin(), picture.end(), out + tabs);
  *out++ = ' ';
  size_ = std::size_t(out - bytes_.get());
  AppendText(text);
  *Room(1) = '\n';
  ++size_;
}

// ASCII is copied a character at a time; each run of other characters goes to
// the encoder whole, with no byte array made per text.
void TreeLines::AppendText(QStringView text) {
  // At most three bytes for a UTF-16 unit (an escape takes two).
  char* out = Room(std::size_t(std::max(3 * text.size(), utf8_.requiredSpace(text.size()))));
  const char16_t* next = text.utf16();
  const char16_t* const end = next + text.size();
  while (next < end) {
    if (*next >= 0x80) {
      const char16_t* const run = next;
      while (next < end && *next >= 0x80) ++next;
      out = utf8_.appendToBuffer(out, QStringView(run, next - run));
      continue;
    }
    const char letter = EscapeLetter(*next);
    if (letter) *out++ = '\\';
    *out++ = letter ? letter : char(*next);
    ++next;
  }
  size_ = std::size_t(out - bytes_.get());
}

// Every line is copied again, with the text of each renamed item replaced.
void TreeLines::ApplyRenames() {
  const std::unique_ptr<char, FreeBytes> old_bytes = std::move(bytes_);
  const std::string_view old(old_bytes.get(), size_);
  size_ = capacity_ = 0;
  std::size_t start = 0;
  for (TreeItem item = 0; item < ItemCount(); ++item) {
    const std::size_t end = old.find('\n', start) + 1;
    std::string_view line = old.substr(start, end - start);
    start = end;
    const auto renamed = renamed_.find(item);
    if (renamed != renamed_.end()) line.remove_suffix(TextOfLine(line).size());
    std::memcpy(Room(line.size()), line.data(), line.size());
    size_ += line.size();
    if (renamed == renamed_.end()) continue;
    AppendText(renamed->second);
    *Room(1) = '\n';
    ++size_;
  }
  renamed_.clear();
}
