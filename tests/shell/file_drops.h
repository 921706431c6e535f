#pragma once
// Files dragged onto a control as a file manager drags them: the files as
// URLs, their names as text, with drag enter, move and drop events.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <memory>

inline std::unique_ptr<QMimeData> FileDrag(const QStringList& files) {
  auto mime = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& file : files) urls.push_back(QUrl::fromLocalFile(file));
  mime->setUrls(urls);
  mime->setText(files.join(QLatin1Char('\n')));
  return mime;
}

// Drags the files onto the control and drops them; true when the control took
// the drag and the drop. The reads a drop starts are not waited for.
inline bool DropFiles(QWidget* target, const QStringList& files) {
  const std::unique_ptr<QMimeData> mime = FileDrag(files);
  const QPointF where(10, 10);
  QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  const bool entered = enter.isAccepted();
  QDragMoveEvent move(where.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return entered && move.isAccepted() && drop.isAccepted();
}
