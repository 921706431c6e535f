#pragma once
// Save (Ctrl+S) and Save As (Ctrl+Shift+S): the source text written back to
// the file it came from, or to one the user names, as a long part so that a
// large text saves with progress and Cancel. Also the question before edits
// would be lost, when the window closes or another file replaces the text.
#include <QString>
#include <functional>

#include "app/source_file.h"
#include "app/toolkit.h"

// When the user is asked about edits not yet saved.
enum class EditsAt { Closing, Opening };

// What follows the question about edits.
enum class EditsKept {
  GoOn,       // nothing would be lost, or the user discards the edits
  AfterSave,  // a save runs; what was to happen follows once it succeeded
  Stay,       // the user cancelled, or the save could not start
};

class SaveCommands {
 public:
  SaveCommands(Toolkit& toolkit, SourceFile& file) : toolkit_(toolkit), file_(file) {}

  // Ctrl+S: to the text's file; a text from no file asks for a name first.
  void Save() { SaveThen({}); }
  // Ctrl+Shift+S: to a file the user names, which becomes the window's file.
  void SaveAs() { SaveAsThen({}); }

  // Asks Save, Discard or Cancel when the box holds edits that would be
  // lost; after_save runs once a save the user chose has succeeded.
  EditsKept KeepEdits(EditsAt when, std::function<void()> after_save);

  // Whether the window may close now. With edits to keep, a save may start
  // instead, and the window closes once it succeeded.
  bool MayClose();

  // True while a save runs.
  bool Saving() const;

 private:
  // Each returns false when no save started (cancelled, or refused while busy).
  bool SaveThen(std::function<void()> after_save);
  bool SaveAsThen(std::function<void()> after_save);
  bool SaveTo(const QString& file_name, std::function<void()> after_save);
  bool RefusedWhileBusy();
  // The question before edits are lost, naming the file they belong to.
  QString SaveChangesQuestion(EditsAt when) const;

  Toolkit& toolkit_;
  SourceFile& file_;
};
