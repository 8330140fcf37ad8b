// SPDX-License-Identifier: MIT
#pragma once
// Undo and redo through the folder's history, and the recovery of a batch
// that was cut off, asked for when a folder opens.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "engine/History.h"
#include "engine/ParallelMoves.h"

#include "WindowScopes.h"

namespace yotsubane {

class IFileSystem;
class IMessenger;
class ITrash;
struct TJournalPlace;
struct TFolderRequest;
class TRenameHost;
struct TReverseResult;

// What the edit menu's items say and whether they can be chosen.
struct TUndoItems {
    QString undo;
    QString redo;
    bool canUndo = false;
    bool canRedo = false;
    bool anyHistory = false;
};

class TUndoControl : public QObject {
    Q_OBJECT
public:
    // `folder` gives the folder opened ("" for none); `refresh` reads it again.
    TUndoControl(IFileSystem& fs, std::string stateFolder, ITrash* trash, IMessenger& messenger,
                 TBusyParts busy, std::function<std::string()> folder, std::function<void()> refresh,
                 QObject* parent);

    TJournalPlace Place() const;
    TFolderRequest Request(const std::string& folder, TRenameHost* host = nullptr) const;
    // Batches kept per folder, as the settings say.
    void SetHistoryLimit(int limit) { historyLimit_ = limit; }
    // Moves a batch sends at once on a share, as the settings say.
    void SetMovesInFlight(int moves) { movesInFlight_ = moves; }
    // Looks at the journal of a folder shown in the list, once per folder.
    void FolderShown(const std::string& folder);
    // Whether the folder's last batch was cut off and no other run holds it.
    bool CutOff(const std::string& folder) const;
    // False when the recovery was asked for and declined.
    bool AskRecovery(const std::string& folder);
    // Before a new batch over a cut-off one: the recovery question, and why
    // nothing happens when it is declined.
    void RecoverBeforeBatch(const std::string& folder);
    // Each after one question: the newest entry not undone taken back, the
    // oldest undone done again, every entry from the newest to `id` taken
    // back (stopping at one that does not go back whole).
    void Undo();
    void Redo();
    void UndoTo(int id);
    // The folder's history, empty with no folder or one that cannot be read.
    THistory History() const;
    // Tells again what there is to undo and redo.
    void Update();
    static TUndoItems ItemsFor(const THistory& history);

Q_SIGNALS:
    void ItemsChanged(const yotsubane::TUndoItems& items);

private:
    bool Reverse(const std::function<TReverseResult()>& reverse);
    bool FinishReverse(const TReverseResult& result);

    IFileSystem& fs_;
    std::string stateFolder_;
    ITrash* trash_;
    IMessenger& messenger_;
    TBusyParts busy_;
    std::function<std::string()> folder_;
    std::function<void()> refresh_;
    std::string journalFolder_; // the folder whose journal was last looked at
    int historyLimit_ = kDefaultHistoryLimit;
    int movesInFlight_ = kDefaultMovesInFlight;
};

} // namespace yotsubane
