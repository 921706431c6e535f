#include "app/source_file.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

qint64 Nanoseconds(const timespec& time) {
  return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

FileStamp StampOfFile(const QString& file_name) {
  struct stat status {};
  if (::stat(QFile::encodeName(file_name).constData(), &status) != 0) return FileStamp{};
  return FileStamp{true,
                   static_cast<quint64>(status.st_dev),
                   static_cast<quint64>(status.st_ino),
                   static_cast<qint64>(status.st_size),
                   Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

SourceFile::SourceFile(Toolkit& toolkit)
    : toolkit_(toolkit), watcher_(std::make_unique<QFileSystemWatcher>()) {
  QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(),
                   [this] { OnWatchedPathChanged(); });
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                   [this] { OnWatchedPathChanged(); });
}

SourceFile::~SourceFile() = default;

void SourceFile::Opened(const QString& file_name, const FileShape& shape, const FileStamp& stamp) {
  name_ = file_name;
  shape_ = shape;
  stamp_ = stamp;
  Watch();
  ShowTitle();
}

void SourceFile::Saved(const QString& file_name, const FileStamp& stamp) {
  name_ = file_name;
  // The replacement characters are now the file's own bytes.
  shape_.valid_utf8 = true;
  stamp_ = stamp;
  Watch();
  ShowTitle();
}

void SourceFile::ModificationChanged() { ShowTitle(); }

void SourceFile::ShowTitle() {
  // A text from no file shows no modified mark: there is nothing it differs from.
  toolkit_.ShowOpenFile(name_, HasFile() && toolkit_.SourceModified());
}

bool SourceFile::HoldsUnsavedEdits() const {
  // A file deleted on disk lives on only in the box: closing would lose it.
  if (HasFile() && !QFileInfo::exists(name_)) return true;
  if (!toolkit_.SourceModified()) return false;
  return HasFile() || !toolkit_.SourceText().IsEmpty();
}

DiskChange SourceFile::TakeDiskChange() {
  if (!HasFile()) return DiskChange::None;
  const FileStamp now = StampOfFile(name_);
  if (now == stamp_) return DiskChange::None;
  stamp_ = now;
  Watch();
  return now.exists ? DiskChange::Changed : DiskChange::Deleted;
}

void SourceFile::Watch() {
  const QStringList watched = watcher_->files() + watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  if (!HasFile()) return;
  const QFileInfo file(name_);
  // A path that is missing cannot be watched; its folder tells when it comes back.
  if (file.exists()) watcher_->addPath(file.absoluteFilePath());
  if (file.absoluteDir().exists()) watcher_->addPath(file.absolutePath());
}

void SourceFile::OnWatchedPathChanged() {
  // A file replaced by a rename, as careful programs (and this one) save, is
  // no longer watched: the new file under the same name is watched again.
  const QString path = QFileInfo(name_).absoluteFilePath();
  if (HasFile() && !watcher_->files().contains(path) && QFileInfo::exists(path)) {
    watcher_->addPath(path);
  }
  if (on_activity_) on_activity_();
}
