#pragma once
// The Parse items as lines of text, written as they are added: TABs for the
// depth, the picture's character, a space and the item text with backslash,
// TAB, CR and LF escaped, so that each item is exactly one line. Only each
// item's level is kept besides the text, so a document of millions of items
// costs little more than its output.
#include <QString>
#include <QStringEncoder>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "tree/tree_sink.h"

class TreeLines : public TreeSink {
 public:
  TreeLines();

  // Every line so far, in the order of adding, renamed items as renamed.
  std::string_view Text();

  void Clear() override;
  TreeItem AddItem(TreeItem parent, const QString& text, NodeImage image) override;
  // Renaming is rare (only a value with a toJSON member), so the line is
  // rewritten once, when the text is asked for.
  void SetItemText(TreeItem item, const QString& text) override;

  // What was written, read back.
  int ItemCount() const { return static_cast<int>(levels_.size()); }
  int IndentLevel(TreeItem item) const;
  // Read back from the lines: slow, for the occasional caller.
  QString ItemText(TreeItem item) const;
  // The nearest earlier item one level up, which is the parent wherever items
  // are added depth-first, as every tree builder adds them.
  TreeItem Parent(TreeItem item) const;

 private:
  bool IsItem(TreeItem item) const { return item >= 0 && item < ItemCount(); }
  // Room for more bytes at the end; the caller writes there and moves size_.
  char* Room(std::size_t more);
  void AppendLine(int level, std::string_view picture, QStringView text);
  void AppendText(QStringView text);
  std::string_view Line(TreeItem item) const;
  void ApplyRenames();

  struct FreeBytes {
    void operator()(char* bytes) const;
  };
  std::unique_ptr<char, FreeBytes> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<int> levels_;
  std::map<TreeItem, QString> renamed_;
  QStringEncoder utf8_;
};

// The character each picture shows as, in UTF-8 ("?" outside the image list).
std::string_view PictureCharacter(NodeImage image);
