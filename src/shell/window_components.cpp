/*
 * Sets tool tips and handles file drags from outside the widgets, through event filters instead of
 * subclasses. Both filters act only on drag enter, move and drop, and choose by the mime data: one
 * accepts drags with local files and reports them on the drop, the other turns away drags that
 * have URLs.
 */
#include "shell/window_components.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

BalloonTip::BalloonTip(QObject* parent) : QObject(parent) {}

void BalloonTip::Attach(QWidget* control, const QString& text) {
  if (control == nullptr) return;
  control->setToolTip(text);
  attachments_.push_back(Attachment{control, text});
}

QStringList LocalFilesOf(const QMimeData* mime) {
  QStringList files;
  if (mime == nullptr || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) files.push_back(url.toLocalFile());
  }
  return files;
}

namespace {

bool IsDragEvent(QEvent::Type type) {
  return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

void WatchWithViewport(QWidget* control, QObject* filter) {
  control->installEventFilter(filter);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
    area->viewport()->installEventFilter(filter);
  }
}

}  // namespace

FileDropTarget::FileDropTarget(QObject* parent) : QObject(parent) {}

void FileDropTarget::Register(QWidget* control) {
  if (control == nullptr) return;
  control_ = control;
  // Qt sends drag events only to widgets that accept drops, so the filter would see none without
  // this.
  control->setAcceptDrops(true);
  WatchWithViewport(control, this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (!IsDragEvent(event->type())) return QObject::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);  // DragEnter and DragMove derive from it
  const QStringList files = LocalFilesOf(drop->mimeData());
  // A drag with only remote URLs, such as a web link, also goes on to the control here.
  if (files.isEmpty()) return false;  // text: the control's own drop
  // Copy, so that a source offering a move is not told to remove its files.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  // Enter and move had to be accepted above too, or Qt would not deliver the drop.
  if (event->type() == QEvent::Drop) {
    for (const QString& file : files) emit GotFile(file);
  }
  return true;
}

FileDropRefuser::FileDropRefuser(QObject* parent) : QObject(parent) {}

void FileDropRefuser::Guard(QWidget* control) {
  if (control != nullptr) WatchWithViewport(control, this);
}

bool FileDropRefuser::eventFilter(QObject* watched, QEvent* event) {
  if (!IsDragEvent(event->type())) return QObject::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  if (!drop->mimeData() || !drop->mimeData()->hasUrls()) return false;
  drop->setDropAction(Qt::IgnoreAction);
  drop->ignore();
  // True ends delivery here, so the control's own handler cannot accept the drag after all.
  return true;
}
