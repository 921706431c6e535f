#pragma once
// The file the source text came from: its name, the shape of its bytes (so a
// save gives the same kind of file back), what it looked like on disk when it
// was last read or written, and a watch on it, so that a change by another
// program is noticed. The window's title follows it through the toolkit.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "app/file_save.h"
#include "app/toolkit.h"

class QFileSystemWatcher;

// What a file looks like on disk, precisely enough to tell that another
// program wrote it: a file replaced by a rename is another file, and a write
// changes its size or its times.
struct FileStamp {
  bool exists = false;
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modified_ns = 0;
  qint64 changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file as it is now; exists is false when there is none.
FileStamp StampOfFile(const QString& file_name);

// What happened to the file on disk since it was last read, saved or looked at.
enum class DiskChange { None, Changed, Deleted };

class SourceFile {
 public:
  explicit SourceFile(Toolkit& toolkit);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Empty while the text came from no file.
  const QString& Name() const { return name_; }
  bool HasFile() const { return !name_.isEmpty(); }
  // How a save writes the text: the shape of the file read, AsHeld for a text
  // from no file.
  const FileShape& Shape() const { return shape_; }

  // The box now holds the text of this file, just read; stamp is the file as
  // it was before its bytes were read.
  void Opened(const QString& file_name, const FileShape& shape, const FileStamp& stamp);
  // The box's text was just written to this file (the same or another): it
  // holds UTF-8 now, and it looks as stamp says.
  void Saved(const QString& file_name, const FileStamp& stamp);

  // The source box's modified flag changed: the title follows.
  void ModificationChanged();

  // Whether closing or opening another file would lose something: the box
  // holds edits its file does not. A text from no file counts only once it
  // was edited after it came (a paste into an empty box, a sample or Clear
  // is marked unmodified), and never when empty. A text whose file was
  // deleted on disk counts even unedited: the box holds its only copy.
  bool HoldsUnsavedEdits() const;

  // Compares the file on disk with what was last read, saved or told, and
  // takes what it finds as known, so that each change is told once.
  DiskChange TakeDiskChange();

  // Runs whenever the watch sees the file or its folder change; the change
  // may be none (our own save, another file of the folder).
  void SetOnDiskActivity(std::function<void()> on_activity) {
    on_activity_ = std::move(on_activity);
  }

 private:
  void Watch();
  void OnWatchedPathChanged();
  void ShowTitle();

  Toolkit& toolkit_;
  QString name_;
  FileShape shape_;
  FileStamp stamp_;
  // The file and its folder: a file replaced by a rename drops out of a
  // watch, and a deleted one can only be seen coming back through its folder.
  std::unique_ptr<QFileSystemWatcher> watcher_;
  std::function<void()> on_activity_;
};
