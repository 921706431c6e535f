#include "tree/tree_commands.h"

// Placeholder until the tree builder lands: the buttons do nothing yet.
struct TreeCommands::LoadedDocument {};

TreeCommands::TreeCommands(Toolkit& toolkit) : toolkit_(toolkit) {}
TreeCommands::~TreeCommands() = default;

void TreeCommands::Parse() {}
void TreeCommands::ShowSelectedNode() {}
void TreeCommands::GenerateSnippet() {}
