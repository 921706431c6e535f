#include "app/commands.h"

bool Commands::Refused() {
  LongWorkRunner& work = toolkit_.Work();
  if (!work.Busy()) return false;
  toolkit_.MessageBox(BusyMessage(work.Title()), MessageKind::Warning,
                      QString::fromUtf8(kMainWindowCaption));
  return true;
}

bool Commands::ReadingValue() {
  LongWorkRunner& work = toolkit_.Work();
  return work.Busy() && work.Title() == ShowValueTitle();
}

void Commands::ShowSelectedNode() {
  if (ReadingValue()) toolkit_.Work().Cancel();
  if (!Refused()) tree_.ShowSelectedNode();
}

void Commands::ShowInTree() {
  // A selection, as going to a path is.
  if (!ReadingValue() && Refused()) return;
  tree_.ShowInTree();
}

void Commands::GoToPath() {
  // Going to a path is a selection: like the next click, it may replace a
  // selection whose value is still being read, but waits for any other part.
  if (!ReadingValue() && Refused()) return;
  // The current item hears no selection event again; it is shown anew so that
  // the path box holds its path as a click writes it, not the text typed.
  if (view_.GoToPath() == ViewCommands::GoTo::AlreadySelected) ShowSelectedNode();
}

void Commands::Find(const QString& text, bool forward, bool case_sensitive) {
  // Stepping to a match is a selection, as going to a path is: it may replace
  // a selection whose value is still being read. A new search needs the
  // document, so that read is dropped first and the value shown again if
  // the match is the item it was for.
  const bool reading_value = ReadingValue();
  if (!reading_value && Refused()) return;
  const bool drop_read = reading_value && find_.NeedsSearch(text, case_sensitive);
  if (drop_read) toolkit_.Work().Cancel();
  find_.Find(text, forward, case_sensitive, drop_read);
}
