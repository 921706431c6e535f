#pragma once
// What another program may do to a file the tool is reading: shorten it,
// write over it, delete it, or put another file in its place.
#include <gtest/gtest.h>
#include <stdio.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <utility>

#include "document/mapped_file.h"

inline void ShortenFile(const QString& path, qint64 size) {
  ASSERT_TRUE(QFile::resize(path, size)) << path.toStdString();
}

// Other bytes over the file's beginning, in place (the same file).
inline void RewriteFileInPlace(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
  file.write(bytes);
}

inline void DeleteFile(const QString& path) {
  ASSERT_TRUE(QFile::remove(path)) << path.toStdString();
}

// Another file renamed into the name's place, as an editor saves.
inline void ReplaceFile(const QString& path, const QByteArray& bytes) {
  const QString other = path + QStringLiteral(".new");
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << other.toStdString();
  file.write(bytes);
  file.close();
  ASSERT_EQ(rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
}

// For its lifetime, the change is made to every file the tool maps, after
// the mapping and before the first read: the moment another program might.
class ChangeEveryMappedFile {
 public:
  explicit ChangeEveryMappedFile(std::function<void(const QString& path)> change) {
    MappedFile::SetOpenedHook(std::move(change));
  }
  ~ChangeEveryMappedFile() { MappedFile::SetOpenedHook({}); }
  ChangeEveryMappedFile(const ChangeEveryMappedFile&) = delete;
  ChangeEveryMappedFile& operator=(const ChangeEveryMappedFile&) = delete;
};
