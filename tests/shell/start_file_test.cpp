// The file the tool is started with (jelvaro FILE), read as a dropped file:
// its bytes reach the source box on the document thread's turn, and a name
// that exists but cannot be read is reported without touching the box.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/commands.h"
#include "main_window_fixture.h"

namespace {

class StartFileTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    SetSourceText(kEarlierText);
  }

  // The window as main starts it for jelvaro ARGUMENT.
  void StartWith(const QString& argument) {
    ShowStartWindow(Window(), {argument});
    WaitForWork();
  }

  const QString kEarlierText = QStringLiteral("{\"earlier\": true}");
  QTemporaryDir dir_;
};

TEST_F(StartFileTest, TheFileAppearsByteForByte) {
  // A name outside ASCII; a byte-order mark, CR LF, a lone CR and LF, text
  // outside ASCII and outside the Basic Multilingual Plane.
  const QByteArray bytes("\xEF\xBB\xBF{\"名\": [1,\r\n 2],\r\"😀\": \"é\"\n}\r\n");
  const QString path = dir_.filePath(QStringLiteral("起始 文件.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();

  StartWith(path);
  EXPECT_EQ(SourceText().toUtf8(), bytes);
  EXPECT_EQ(TreeItems().ItemCount(), 0) << "opening a file does not parse it";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(StartFileTest, AnUnreadableFileIsNamedAndTheTextStays) {
  // A folder exists, so the tool opens the window for it, but it has no bytes.
  const QString folder = dir_.filePath(QStringLiteral("文件夹.json"));
  ASSERT_TRUE(QDir().mkdir(folder));

  StartWith(folder);
  EXPECT_EQ(SourceText(), kEarlierText);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, UnreadableFileMessage(folder));
  EXPECT_TRUE(Messages()[0].text.contains(QDir::toNativeSeparators(folder)));
  EXPECT_EQ(Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(Messages()[0].title, QStringLiteral("Jelvaro"));
}

}  // namespace
