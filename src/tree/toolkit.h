#pragma once
// The window toolkit as the commands see it: the three edit boxes, the tree box,
// message boxes and the clipboard. The shell implements it over Qt widgets;
// tests implement it in memory and observe every message box and clipboard write.
#include <QString>

#include "tree/tree_box.h"

enum class EditBox {
  Source,   // 编辑框_源码框
  Path,     // 输出框
  Display,  // 显示框
};

// Message box flags of the classic message box.
inline constexpr int kMessageOk = 0;
inline constexpr int kMessageExclamation = 48;
inline constexpr int kMessageInformation = 64;

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // The whole text of a box, read and replaced whole.
  virtual QString Text(EditBox box) const = 0;
  virtual void SetText(EditBox box, const QString& text) = 0;

  virtual TreeBox& Tree() = 0;

  // Shows a message box with no owner window; its result is never used.
  virtual void MessageBox(const QString& text, int flags, const QString& title) = 0;
  // True when the clipboard took the text.
  virtual bool SetClipboardText(const QString& text) = 0;
};
