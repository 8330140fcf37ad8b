// SPDX-License-Identifier: MIT
#pragma once
// The texts a batch's host shows, shared by the window and the command line.

#include <string>

#include "RenameHost.h"

namespace yotsubane {

// The overwrite question for one collision, saying where the file there goes.
std::string OverwriteMessage(const std::string& oldName, const std::string& newName,
                             const TOverwriteFate& fate);
// The redo's question for a file changed since the undo brought it back.
std::string ReplaceEditedMessage(const std::string& by, const std::string& name, const TOverwriteFate& fate);
// What became of files left in the temporary folder; the caller adds how to
// bring them back (its own command or menu item).
std::string FilesLeftMessage(const std::string& tempFolderPath);

} // namespace yotsubane
