// The window's own commands through their buttons: samples, Clear, Format,
// Compress, Expand all, Collapse all, and files dropped on the source box.
#include <QDir>
#include <QDropEvent>
#include <QTest>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "main_window_fixture.h"
#include "shell/sample_documents.h"
#include "shell/window_components.h"
#include "text/json_text.h"

namespace {

using CommandsTest = MainWindowFixture;

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

TEST_F(CommandsTest, SampleButtonsReplaceTheSourceTextOnly) {
  SetSourceText(QStringLiteral("earlier text"));
  PathBox()->setText(QStringLiteral("da.x"));
  DisplayBox()->SetWholeText(QStringLiteral("1"));
  TreeItems().AddItem(-1, QStringLiteral("x"), 1);

  Click("按钮1");
  EXPECT_EQ(SourceText(), SampleDocument1());
  Click("按钮2");
  EXPECT_EQ(SourceText(), SampleDocument2());
  // Nothing is parsed: the tree still shows the earlier document.
  EXPECT_EQ(TreeItems().ItemCount(), 1);
  EXPECT_EQ(PathText(), QStringLiteral("da.x"));
  EXPECT_EQ(DisplayText(), QStringLiteral("1"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CommandsTest, ClearEmptiesOnlyTheSourceBox) {
  SetSourceText(QStringLiteral("{\"a\":1}\r\n"));
  PathBox()->setText(QStringLiteral("da.a"));
  DisplayBox()->SetWholeText(QStringLiteral("1"));
  TreeItems().AddItem(-1, QStringLiteral("a"), 1);
  Click("按钮_清空J");
  EXPECT_EQ(SourceText(), QString());
  EXPECT_EQ(SourceBox()->document()->characterCount(), 1);  // only the final paragraph mark
  EXPECT_EQ(PathText(), QStringLiteral("da.a"));
  EXPECT_EQ(DisplayText(), QStringLiteral("1"));
  EXPECT_EQ(TreeItems().ItemCount(), 1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CommandsTest, FormatAndCompressRewriteTheSourceBytes) {
  // Non-ASCII text travels as UTF-8 bytes and comes back whole.
  const std::string compact = "{\"名称\":[1,{\"b\":\"x y\"}],\"c\":\"数\"}";
  SetSourceText(QString::fromUtf8(Bytes(compact)));

  Click("按钮_格式化文本");
  const QByteArray formatted = SourceText().toUtf8();
  EXPECT_EQ(formatted, Bytes(FormatJsonText(compact)));
  EXPECT_NE(formatted, Bytes(compact));
  EXPECT_TRUE(formatted.contains("\r\n\t"));
  EXPECT_FALSE(formatted.contains("\r\r")) << "line breaks must read back as they were written";
  EXPECT_GT(SourceBox()->blockCount(), 1);  // shown on several lines

  Click("按钮_压缩");
  EXPECT_EQ(SourceText().toUtf8(), Bytes(compact));
  EXPECT_EQ(SourceBox()->blockCount(), 1);
  EXPECT_TRUE(Messages().empty());
}

// 100 000 opening brackets would format to about 5 GB of TABs: the source
// must stay as it was and the user be told, instead of the tool running out
// of memory.
TEST_F(CommandsTest, FormatRefusesAResultTooLargeToHoldAndKeepsTheSource) {
  const QString deep(100000, QLatin1Char('['));
  SetSourceText(deep);
  Click("按钮_格式化文本");
  EXPECT_EQ(SourceText(), deep);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].flags, 48);
  EXPECT_EQ(Messages()[0].title, QStringLiteral("格式化失败："));
  EXPECT_TRUE(Messages()[0].text.contains(QStringLiteral("源码框未改动"))) << Messages()[0].text.toStdString();

  // A large text of ordinary depth formats as usual.
  QString wide = QStringLiteral("[");
  for (int i = 0; i < 20000; ++i) wide += QStringLiteral("{\"k\":[1,2]},");
  wide += QStringLiteral("0]");
  SetSourceText(wide);
  Click("按钮_格式化文本");
  EXPECT_EQ(SourceText().toUtf8(), Bytes(FormatJsonText(wide.toUtf8().toStdString())));
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CommandsTest, FormatWorksOnWhatTheUserTyped) {
  SetSourceText(QString());
  SourceBox()->insertPlainText(QStringLiteral("{\"a\":\n1}"));  // a break typed with Enter
  Click("按钮_压缩");
  EXPECT_EQ(SourceText(), QStringLiteral("{\"a\":1}"));
}

// Tree of two objects with children: 0{1{2}} 3{4}.
void AddSmallTree(TreeBox& tree) {
  const TreeItem a = tree.AddItem(-1, QStringLiteral("a"), 4);
  const TreeItem b = tree.AddItem(a, QStringLiteral("b"), 4);
  tree.AddItem(b, QStringLiteral("c"), 1);
  const TreeItem d = tree.AddItem(-1, QStringLiteral("d"), 5);
  tree.AddItem(d, QStringLiteral("[0]"), 2);
}

TEST_F(CommandsTest, ExpandAllAndCollapseAllThroughTheButtons) {
  AddSmallTree(TreeItems());
  for (const bool expand : {true, false, true}) {
    Click(expand ? "按钮_展开" : "按钮_收缩");
    for (TreeItem item = 0; item < TreeItems().ItemCount(); ++item) {
      EXPECT_EQ(TreeItems().IsExpanded(item), expand) << item;
      // A child shows exactly when its parent is open.
      const TreeItem parent = TreeItems().Parent(item);
      EXPECT_EQ(TreeView()->Rows().IsShown(item), parent < 0 || expand) << item;
    }
  }
  // Expanded, every item is on show.
  EXPECT_EQ(TreeView()->RowCount(), TreeItems().ItemCount());
  EXPECT_FALSE(TreeView()->RowRect(2).isEmpty());
}

TEST_F(CommandsTest, ExpandAllOnAnEmptyTreeDoesNothing) {
  Click("按钮_展开");
  Click("按钮_收缩");
  EXPECT_EQ(TreeItems().ItemCount(), 0);
  EXPECT_TRUE(Messages().empty());
}

// --- Files dropped on the window ---------------------------------------------

class DropTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // A drag as a file manager makes it: the files as URLs, their names as text.
  static std::unique_ptr<QMimeData> FileDrag(const QStringList& files) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& file : files) urls.push_back(QUrl::fromLocalFile(file));
    mime->setUrls(urls);
    mime->setText(files.join(QLatin1Char('\n')));
    return mime;
  }

  // Drag enter, move and drop on the control; true when the drop was taken.
  static bool DropOn(QWidget* target, const QStringList& files) {
    const std::unique_ptr<QMimeData> mime = FileDrag(files);
    const QPointF where(10, 10);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    const bool entered = enter.isAccepted();
    QDragMoveEvent move(where.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(where, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return entered && move.isAccepted() && drop.isAccepted();
  }

  QTemporaryDir dir_;
};

TEST_F(DropTest, FileDroppedOnTheSourceBoxReplacesItsTextByteForByte) {
  struct Case {
    const char* label;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"UTF-8 with Chinese", QByteArray("{\"名\":\"值\"}")},
      {"CR LF, lone LF, lone CR", QByteArray("[1,\r\n2,\n3,\r4]\r\n")},
      {"byte-order mark kept", QByteArray("\xEF\xBB\xBF{}")},
      {"not JSON at all", QByteArray("hello\tworld")},
      {"empty file", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetSourceText(QStringLiteral("old text"));
    const QString path = WriteFile(QStringLiteral("in.json"), c.bytes);
    // Drag events of a scroll area arrive at its viewport.
    EXPECT_TRUE(DropOn(SourceBox()->viewport(), {path}));
    EXPECT_EQ(SourceText().toUtf8(), c.bytes);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DropTest, SeveralFilesLoadInTurnAndTheLastStays) {
  const QString first = WriteFile(QStringLiteral("1.json"), "[1]");
  const QString second = WriteFile(QStringLiteral("2.json"), "[2]");
  std::vector<QString> reported;
  QObject::connect(Window().DropTarget(), &FileDropTarget::GotFile,
                   [&reported](const QString& file) { reported.push_back(file); });
  EXPECT_TRUE(DropOn(SourceBox()->viewport(), {first, second}));
  EXPECT_EQ(reported, (std::vector<QString>{first, second}));
  EXPECT_EQ(SourceText(), QStringLiteral("[2]"));
}

TEST_F(DropTest, UnreadableFileKeepsTheTextAndSaysWhichFile) {
  const QString missing = dir_.filePath(QStringLiteral("missing.json"));
  const QString folder = dir_.filePath(QStringLiteral("a folder"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString locked = WriteFile(QStringLiteral("locked.json"), "[3]");
  QFile::setPermissions(locked, QFileDevice::Permissions());
  const bool locked_is_unreadable = !QFile(locked).open(QIODevice::ReadOnly);  // not so for root

  for (const QString& file : {missing, folder, locked}) {
    if (file == locked && !locked_is_unreadable) continue;
    SCOPED_TRACE(file.toStdString());
    Recorder().messages.clear();
    SetSourceText(QStringLiteral("the user's text\r\n"));
    DropOn(SourceBox()->viewport(), {file});
    EXPECT_EQ(SourceText(), QStringLiteral("the user's text\r\n"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].flags, kMessageExclamation);
    EXPECT_TRUE(Messages()[0].text.contains(QDir::toNativeSeparators(file)));
  }

  // Among several files, the unreadable one is skipped and the others load in turn.
  Recorder().messages.clear();
  const QString good = WriteFile(QStringLiteral("good.json"), "[4]");
  SetSourceText(QStringLiteral("before"));
  DropOn(SourceBox()->viewport(), {good, missing});
  EXPECT_EQ(SourceText(), QStringLiteral("[4]"));
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(DropTest, OtherControlsRefuseFiles) {
  const QString path = WriteFile(QStringLiteral("in.json"), "[1]");
  SetSourceText(QStringLiteral("source"));
  PathBox()->setText(QStringLiteral("path"));
  DisplayBox()->SetWholeText(QStringLiteral("display"));
  std::vector<QString> reported;
  QObject::connect(Window().DropTarget(), &FileDropTarget::GotFile,
                   [&reported](const QString& file) { reported.push_back(file); });

  QList<QWidget*> targets = {PathBox(),  DisplayBox(),           DisplayBox()->viewport(),
                             TreeView(), TreeView()->viewport(), &Window()};
  for (QPushButton* button : Window().findChildren<QPushButton*>()) targets.push_back(button);
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    EXPECT_FALSE(DropOn(target, {path}));
  }
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(SourceText(), QStringLiteral("source"));
  EXPECT_EQ(PathText(), QStringLiteral("path"));
  EXPECT_EQ(DisplayText(), QStringLiteral("display"));
  EXPECT_EQ(Window().DropTarget()->Registered(), SourceBox());
}

TEST_F(DropTest, TextDragsStillWorkInTheEditBoxes) {
  // Only files are refused: dragging text between boxes is ordinary editing.
  QMimeData mime;
  mime.setText(QStringLiteral("typed"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(PathBox(), &enter);
  EXPECT_TRUE(enter.isAccepted());
}

// --- Files opened with Ctrl+O -------------------------------------------------

// Ctrl+O reaches the file dialog, and the file picked loads as a dropped one
// does (what a load does is the drop tests' part).
TEST_F(DropTest, CtrlOOpensTheFileThePickerGives) {
  const QString path = WriteFile(QStringLiteral("picked.json"), "{\"a\": [1]}");
  Recorder().file_to_open = path;
  SetSourceText(QStringLiteral("old text"));
  QTest::keyClick(SourceBox(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Recorder().open_dialog_titles.size(), 1u);
  EXPECT_EQ(SourceText(), QStringLiteral("{\"a\": [1]}"));

  // Cancelled: nothing changes and nothing is said.
  Recorder().file_to_open.clear();
  QTest::keyClick(TreeView(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Recorder().open_dialog_titles.size(), 2u);
  EXPECT_EQ(SourceText(), QStringLiteral("{\"a\": [1]}"));

  // A file that cannot be read keeps the text and names the file.
  Recorder().file_to_open = dir_.filePath(QStringLiteral("missing.json"));
  QTest::keyClick(SourceBox(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(SourceText(), QStringLiteral("{\"a\": [1]}"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].text.contains(QStringLiteral("missing.json")));
}

}  // namespace
