// A slice of an array as a text of its own: read as exactly its bytes, lines
// and all, by a box that holds it after everyone else let go of the array.
#include "text/shared_text.h"

#include <gtest/gtest.h>

#include "support/qstring_printer.h"
#include "text/text_buffer.h"

namespace {

TEST(SharedText, ASliceReadsAsItsOwnBytesAndKeepsThemAlive) {
  const QByteArray before = "x\n";
  const QByteArray sliced = "b\r\n名称😀\n\xE2\x80\xA9last";
  QByteArray whole = before + sliced + "\r\nafter";
  const SharedText slice = SharedText::FromUtf8Slice(whole, before.size(), sliced.size());
  whole = QByteArray();  // the slice holds the only share now

  const QString expected = QString::fromUtf8(sliced);
  EXPECT_TRUE(slice.IsUtf8());
  EXPECT_EQ(slice.HeldBytes(), sliced.size());
  EXPECT_EQ(slice.ToUtf16(), expected);
  TextBuffer box;
  box.SetText(slice);
  EXPECT_EQ(box.Text(), expected);
  EXPECT_EQ(box.LineCount(), 4);  // CR LF, LF, U+2029
  EXPECT_EQ(box.Slice(expected.size() - 4, 4), "last");
  EXPECT_EQ(box.Snapshot().Utf8().constData(), slice.Utf8().constData());  // shared, not copied
}

}  // namespace
