// The window as it stands after start-up: caption, place, the controls with
// their names, kinds, places, captions and settings, the tips and the pictures.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include "main_window_fixture.h"
#include "shell/dialogs.h"
#include "shell/node_images.h"
#include "shell/window_components.h"
#include "shell/window_layout.h"

namespace {

using LayoutTest = MainWindowFixture;

TEST_F(LayoutTest, CaptionAndFramePlace) {
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("Jelvaro"));
  EXPECT_EQ(Window().frameGeometry(), QRect(50, 50, 875, 520));
  // No frame on the offscreen platform: the client area is the whole place.
  const QMargins frame = Window().windowHandle()->frameMargins();
  EXPECT_EQ(Window().size(),
            QSize(875 - frame.left() - frame.right(), 520 - frame.top() - frame.bottom()));
}

enum class Kind { Button, MultiLine, OneLine, Tree };

struct ControlCase {
  const char* name;
  Kind kind;
  QRect place;
  const char* caption;  // buttons only
};

const ControlCase kControls[] = {
    {"按钮2", Kind::Button, QRect(454, 321, 35, 25), "数2"},
    {"按钮1", Kind::Button, QRect(420, 321, 30, 25), "数1"},
    {"树型框", Kind::Tree, QRect(8, 8, 198, 479), nullptr},
    {"编辑框_源码框", Kind::MultiLine, QRect(209, 8, 652, 304), nullptr},
    {"输出框", Kind::OneLine, QRect(209, 321, 208, 25), nullptr},
    {"按钮_解析按钮", Kind::Button, QRect(493, 321, 50, 25), "解析"},
    {"按钮_格式化文本", Kind::Button, QRect(545, 321, 50, 25), "格式"},
    {"按钮_压缩", Kind::Button, QRect(600, 321, 50, 25), "压缩"},
    {"按钮_展开", Kind::Button, QRect(652, 321, 50, 25), "展开"},
    {"按钮_收缩", Kind::Button, QRect(704, 321, 50, 25), "收缩"},
    {"按钮_清空J", Kind::Button, QRect(756, 321, 50, 25), "清空"},
    {"按钮_生成代码", Kind::Button, QRect(808, 321, 50, 25), "生成E源"},
    {"显示框", Kind::MultiLine, QRect(210, 356, 652, 130), nullptr},
};

TEST_F(LayoutTest, EveryControlHasItsNameKindPlaceAndCaption) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name);
    const QList<QWidget*> found = Window().findChildren<QWidget*>(name);
    ASSERT_EQ(found.size(), 1);
    QWidget* control = found.front();
    EXPECT_EQ(control->parentWidget(), &Window());
    EXPECT_EQ(control->geometry(), c.place);
    EXPECT_TRUE(control->isVisible());
    switch (c.kind) {
      case Kind::Button: {
        auto* button = qobject_cast<QPushButton*>(control);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        break;
      }
      case Kind::MultiLine: {
        auto* box = qobject_cast<TextBoxView*>(control);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(box->verticalScrollBar()->isVisible());
        EXPECT_EQ(box->accessibleName(), name);
        break;
      }
      case Kind::OneLine: {
        auto* box = qobject_cast<QLineEdit*>(control);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isReadOnly());
        EXPECT_EQ(box->maxLength(), std::numeric_limits<int>::max());
        break;
      }
      case Kind::Tree:
        EXPECT_NE(qobject_cast<TreeBoxView*>(control), nullptr);
        EXPECT_EQ(control->accessibleName(), name);
        break;
    }
  }
  // Nothing else is drawn in the window, and only the window's own layout,
  // which keeps every control at its place, lays the controls out.
  EXPECT_EQ(Window().findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
            static_cast<qsizetype>(std::size(kControls)));
  EXPECT_NE(qobject_cast<WindowLayout*>(Window().layout()), nullptr);
}

// The first size is also the least: made smaller, the window keeps it and
// every control keeps its place.
TEST_F(LayoutTest, TheFirstSizeIsTheLeast) {
  const QSize first = Window().size();
  EXPECT_EQ(Window().minimumSize(), first);
  Window().resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(Window().size(), first);
  for (const ControlCase& c : kControls) {
    EXPECT_EQ(Window().findChild<QWidget*>(QString::fromUtf8(c.name))->geometry(), c.place)
        << c.name;
  }
}

// Grown, the tree box takes the extra height, the source box the extra width
// and height, the row of the path box and the buttons stays under the source
// box with the path box taking the extra width, and the display box takes the
// extra width at its own height. Back at the first size, all is as it was.
TEST_F(LayoutTest, ControlsFollowTheWindowAsItGrows) {
  const QSize first = Window().size();
  const int wider = 300;
  const int taller = 200;
  const auto grown = [&](const char* name, QRect place) {
    const std::string control = name;
    if (control == "树型框") return place.adjusted(0, 0, 0, taller);
    if (control == "编辑框_源码框") return place.adjusted(0, 0, wider, taller);
    if (control == "输出框") return place.adjusted(0, taller, wider, taller);
    if (control == "显示框") return place.adjusted(0, taller, wider, taller);
    return place.translated(wider, taller);  // the buttons
  };
  Window().resize(first + QSize(wider, taller));
  QApplication::processEvents();
  for (const ControlCase& c : kControls) {
    EXPECT_EQ(Window().findChild<QWidget*>(QString::fromUtf8(c.name))->geometry(),
              grown(c.name, c.place))
        << c.name;
  }
  Window().resize(first);
  QApplication::processEvents();
  for (const ControlCase& c : kControls) {
    EXPECT_EQ(Window().findChild<QWidget*>(QString::fromUtf8(c.name))->geometry(), c.place)
        << c.name;
  }
}

TEST_F(LayoutTest, ComponentsThatAreNotDrawnCarryTheirNames) {
  for (const char* name : {"气球提示框1", "拖放对象1"}) {
    QObject* component = Window().findChild<QObject*>(QString::fromUtf8(name));
    ASSERT_NE(component, nullptr) << name;
    EXPECT_FALSE(component->isWidgetType()) << name;
  }
}

TEST_F(LayoutTest, TextColoursOfTheEditBoxes) {
  EXPECT_EQ(SourceBox()->palette().color(QPalette::Text), QColor(88, 48, 224));
  EXPECT_EQ(DisplayBox()->palette().color(QPalette::Text), QColor(255, 0, 0));
  // The path box keeps the default colour and all three the default background.
  EXPECT_EQ(PathBox()->palette().color(QPalette::Text),
            QApplication::palette(PathBox()).color(QPalette::Text));
  for (QWidget* box : {static_cast<QWidget*>(SourceBox()), static_cast<QWidget*>(DisplayBox())}) {
    EXPECT_EQ(box->palette().color(QPalette::Base),
              QApplication::palette(box).color(QPalette::Base));
  }
}

TEST_F(LayoutTest, VisualStyleIsOn) {
  EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(LayoutTest, TipsAreAttachedInOrder) {
  const std::pair<const char*, const char*> expected[] = {
      {"按钮1", "源文件1"},
      {"按钮2", "源文件2"},
      {"按钮_解析按钮", "JSON解析"},
      {"按钮_格式化文本", "源文本格式化展开"},
      {"按钮_压缩", "源文本格式化收缩"},
      {"按钮_展开", "视图展开"},
      {"按钮_收缩", "视图收缩"},
      {"按钮_清空J", "清空源代码文件"},
      {"按钮_生成代码", "生成E格式代码"},
  };
  const std::vector<BalloonTip::Attachment>& attached = Window().Tips()->Attachments();
  ASSERT_EQ(attached.size(), std::size(expected));
  for (size_t i = 0; i < attached.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    ASSERT_NE(attached[i].control, nullptr);
    EXPECT_EQ(attached[i].control->objectName(), QString::fromUtf8(expected[i].first));
    EXPECT_EQ(attached[i].text, QString::fromUtf8(expected[i].second));
    EXPECT_EQ(attached[i].control->toolTip(), QString::fromUtf8(expected[i].second));
  }
  // No other control has a tip.
  for (QWidget* control :
       {static_cast<QWidget*>(SourceBox()), static_cast<QWidget*>(PathBox()),
        static_cast<QWidget*>(DisplayBox()), static_cast<QWidget*>(TreeView())}) {
    EXPECT_TRUE(control->toolTip().isEmpty()) << control->objectName().toStdString();
  }
}

TEST_F(LayoutTest, ImageListHoldsSevenColouredCharacters) {
  const std::vector<QPixmap>& images = TreeView()->Images();
  ASSERT_EQ(images.size(), 7u);
  const char* characters[] = {"?", "数", "文", "逻", "对", "组", "空"};
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(characters[i]);
    EXPECT_EQ(NodePictures()[i].character, QString::fromUtf8(characters[i]));
    ASSERT_EQ(images[i].size(), QSize(16, 15));
    // Something is drawn, and only in the picture's own colour (edge pixels are
    // blended, so only the solid ones are compared).
    const QImage picture = images[i].toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor colour = NodePictures()[i].colour;
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        if (pixel.alpha() < 255) continue;
        ++drawn;
        EXPECT_EQ(pixel.rgb() & 0xFFFFFF, colour.rgb() & 0xFFFFFF) << x << "," << y;
      }
    }
    EXPECT_GT(drawn, 4);
  }
  // Each picture has a colour of its own.
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t j = i + 1; j < images.size(); ++j) {
      EXPECT_NE(NodePictures()[i].colour, NodePictures()[j].colour) << i << " " << j;
    }
  }
  EXPECT_EQ(TreeView()->IconSize(), QSize(16, 15));
}

}  // namespace

namespace {

TEST(MessageIconTest, KindChoosesTheIcon) {
  const std::pair<MessageKind, QMessageBox::Icon> cases[] = {
      {MessageKind::Plain, QMessageBox::NoIcon},
      {MessageKind::Warning, QMessageBox::Warning},
      {MessageKind::Information, QMessageBox::Information},
  };
  for (const auto& [kind, icon] : cases) {
    EXPECT_EQ(MessageIconOf(kind), icon) << static_cast<int>(kind);
  }
}

TEST_F(LayoutTest, MessageBoxesAndClipboardGoThroughTheDialogs) {
  Window().MessageBox(QStringLiteral("text"), MessageKind::Information, QStringLiteral("title"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, QStringLiteral("text"));
  EXPECT_EQ(Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(Messages()[0].title, QStringLiteral("title"));
  EXPECT_TRUE(Window().SetClipboardText(QStringLiteral("snippet")));
  Recorder().clipboard_takes_text = false;
  EXPECT_FALSE(Window().SetClipboardText(QStringLiteral("refused")));
  EXPECT_EQ(Recorder().clipboard, QStringLiteral("snippet"));
}

}  // namespace
