// SPDX-License-Identifier: MIT
#pragma once
// Undo of the folder's last batch, and the recovery of a batch that was cut
// off, asked for when a folder opens.

#include <QObject>
#include <functional>
#include <string>

#include "WindowScopes.h"

namespace yotsubane {

class IFileSystem;
class IMessenger;
class ITrash;
struct TJournalPlace;
struct TReverseResult;

class TUndoControl : public QObject {
    Q_OBJECT
public:
    // `folder` gives the folder opened ("" for none); `refresh` reads it again.
    TUndoControl(IFileSystem& fs, std::string stateFolder, ITrash* trash, IMessenger& messenger,
                 TBusyParts busy, std::function<std::string()> folder, std::function<void()> refresh,
                 QObject* parent);

    TJournalPlace Place() const;
    // Looks at the journal of a folder shown in the list, once per folder.
    void FolderShown(const std::string& folder);
    // Whether the folder's last batch was cut off and no other run holds it.
    bool CutOff(const std::string& folder) const;
    // False when the recovery was asked for and declined.
    bool AskRecovery(const std::string& folder);
    // Before a new batch over a cut-off one: the recovery question, and why
    // nothing happens when it is declined.
    void RecoverBeforeBatch(const std::string& folder);
    void Undo();
    // Tells again whether there is anything to undo.
    void Update();

Q_SIGNALS:
    void UndoableChanged(bool undoable);

private:
    void Reverse(const std::function<TReverseResult()>& reverse);
    void FinishReverse(const TReverseResult& result);

    IFileSystem& fs_;
    std::string stateFolder_;
    ITrash* trash_;
    IMessenger& messenger_;
    TBusyParts busy_;
    std::function<std::string()> folder_;
    std::function<void()> refresh_;
    std::string journalFolder_; // the folder whose journal was last looked at
};

} // namespace yotsubane
