/*
 * Lays a find bar over its parent and turns clicks and keys into FindRequested, Opened and Closed
 * signals; no searching happens here. The event filter sits on two objects: on the parent, whose
 * resizes set the bar's width, and on the text line, whose Enter and Escape keys it takes. Whoever
 * answers a request hands the result back through ShowCount, and an edit of the text or a change
 * of case clears that result.
 */
#include "shell/find_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton* NewToolButton(QWidget* parent, const QString& text, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("查找栏"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  line_ = new QLineEdit(this);
  line_->setPlaceholderText(tr("Find"));
  line_->setClearButtonEnabled(true);
  count_ = new QLabel(this);
  previous_ = NewToolButton(this, QStringLiteral("↑"), tr("Previous (Shift+F3)"));
  next_ = NewToolButton(this, QStringLiteral("↓"), tr("Next (F3)"));
  case_ = NewToolButton(this, QStringLiteral("Aa"), tr("Match case"));
  case_->setCheckable(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(1);
  layout->addWidget(line_, 1);
  layout->addWidget(count_);
  layout->addWidget(previous_);
  layout->addWidget(next_);
  layout->addWidget(case_);

  connect(previous_, &QToolButton::clicked, this, [this] { emit FindRequested(false); });
  connect(next_, &QToolButton::clicked, this, [this] { emit FindRequested(true); });
  // Another text, or another case, is another search: the old count no longer holds.
  connect(line_, &QLineEdit::textChanged, count_, &QLabel::clear);
  connect(case_, &QToolButton::toggled, count_, &QLabel::clear);
  line_->installEventFilter(this);
  parent->installEventFilter(this);
  // An explicit hide keeps the bar hidden when the parent is first shown; otherwise it would
  // appear along with it.
  hide();
}

void FindBar::Open() {
  // The size is set before Opened goes out, since the window reads the bar's height in answer to
  // it.
  FollowParentWidth();
  show();
  raise();
  line_->setFocus(Qt::ShortcutFocusReason);
  line_->selectAll();
  emit Opened();
}

void FindBar::Close() {
  hide();
  emit Closed();
}

QString FindBar::Text() const { return line_->text(); }

bool FindBar::CaseSensitive() const { return case_->isChecked(); }

void FindBar::ShowCount(int current, int total) {
  // An empty line shows no count, whatever the numbers say.
  if (line_->text().isEmpty()) {
    count_->clear();
  } else if (total == 0) {
    count_->setText(tr("No matches"));
  } else if (total < 0) {
    count_->setText(QStringLiteral("…"));  // still counted
  } else {
    count_->setText(QStringLiteral("%1 / %2").arg(current).arg(total));
  }
}

void FindBar::FollowParentWidth() {
  setGeometry(0, 0, parentWidget()->width(), sizeHint().height());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) FollowParentWidth();
    // The parent still has to handle its own events, so none is swallowed.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Shift turns the direction round: plain Enter emits true, Shift+Enter false.
    emit FindRequested(!(key->modifiers() & Qt::ShiftModifier));
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    Close();
    return true;
  }
  return false;
}
