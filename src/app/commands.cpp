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
