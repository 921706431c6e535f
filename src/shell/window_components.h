#pragma once
// The two components of the window that are not drawn: the balloon tip
// 气球提示框1 and the file drop target 拖放对象1. Both are plain QObjects
// carrying those names; they act on the controls they are attached to.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QEvent;
class QMimeData;
class QWidget;

// Shows a tip at a control. Qt's tool tips serve; the attachments are kept in
// order so that the set-up can be checked.
class BalloonTip : public QObject {
  Q_OBJECT
 public:
  struct Attachment {
    QPointer<QWidget> control;
    QString text;
  };
  explicit BalloonTip(QObject* parent = nullptr);

  void Attach(QWidget* control, const QString& text);
  const std::vector<Attachment>& Attachments() const { return attachments_; }

 private:
  std::vector<Attachment> attachments_;
};

// The local file names a drag carries; empty when it carries none.
QStringList LocalFilesOf(const QMimeData* mime);

// Takes file drops on the one control registered, and reports each dropped
// file, in order, with GotFile. Drags of plain text are left to the control.
class FileDropTarget : public QObject {
  Q_OBJECT
 public:
  explicit FileDropTarget(QObject* parent = nullptr);
  void Register(QWidget* control);
  QWidget* Registered() const { return control_; }

 signals:
  void GotFile(const QString& file_name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> control_;
};

// Refuses drags that carry files, so that no control but the registered one
// takes a file; text drags pass through.
class FileDropRefuser : public QObject {
  Q_OBJECT
 public:
  explicit FileDropRefuser(QObject* parent = nullptr);
  // Watches the control and, for a scroll area, its viewport, which is where
  // drag events arrive.
  void Guard(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
