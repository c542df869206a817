#pragma once

#include <QByteArray>
#include <QString>

// The download folder beside the program.
inline constexpr const char kUpdateFolderName[] = "Updates";

// What the update needs to know about the running program and where updates come from.
struct WebUpdateInputs {
    QString programFolder;  // absolute; the download folder and the script go here
    QString programPath;    // absolute path of the executable the script starts again
    QString publicSiteRoot; // ends with "/"
    QByteArray publicKey;   // base64 Ed25519 key update files must be signed with; empty refuses all
    qint64 programPid = 0;  // the process the script waits for
};

// False for a copy the package manager (or the user's next install) updates: one installed into a
// prefix, or one whose folder the user cannot write.
bool ProgramUpdatesItself(const QString &programFolder);

// The running program's inputs: its folder, path and process, and the configured site and key.
WebUpdateInputs CurrentProgramUpdateInputs();

enum class WebUpdateOutcome {
    NoUpdate,     // no usable key, no manifest, no valid manifest signature, another shape, no
                  // newer build, or nothing to install
    Cancelled,    // a value, download, signature or archive failed: nothing will be installed
    ScriptWritten // the install script is ready at scriptPath
};

struct WebUpdateResult {
    WebUpdateOutcome outcome = WebUpdateOutcome::NoUpdate;
    QString scriptPath;
};

// Fetches the manifest and its signature and, when the signature is good and the manifest offers
// a newer build, downloads, verifies and unpacks every entry into the download folder and writes
// the install script. Blocks: call it from a worker.
// Without a usable public key, or for a copy that does not update itself, nothing is fetched. The download
// folder is emptied before the first download, so that nothing left from an earlier attempt can be installed.
WebUpdateResult PrepareWebUpdate(const WebUpdateInputs &inputs);
