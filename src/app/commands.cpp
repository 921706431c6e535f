#include "app/commands.h"

QString BusyMessage(const QString& running_title) {
  return QStringLiteral("正在%1，请等它完成或取消后再试。").arg(running_title);
}

bool Commands::Refused() {
  LongWorkRunner& work = toolkit_.Work();
  if (!work.Busy()) return false;
  toolkit_.MessageBox(BusyMessage(work.Title()), kMessageExclamation,
                      QString::fromUtf8(kMainWindowCaption));
  return true;
}

void Commands::ShowSelectedNode() {
  LongWorkRunner& work = toolkit_.Work();
  if (work.Busy() && work.Title() == kShowValueTitle) work.Cancel();
  if (!Refused()) tree_.ShowSelectedNode();
}

void Commands::GoToPath() {
  // Going to a path is a selection: like the next click, it may replace a
  // selection whose value is still being read, but waits for any other part.
  LongWorkRunner& work = toolkit_.Work();
  const bool reading_value = work.Busy() && work.Title() == kShowValueTitle;
  if (!reading_value && Refused()) return;
  // The current item hears no selection event again; it is shown anew so that
  // the path box holds its path as a click writes it, not the text typed.
  if (view_.GoToPath() == ViewCommands::GoTo::AlreadySelected) ShowSelectedNode();
}
