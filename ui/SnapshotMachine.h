#pragma once
// A snapshot file as the window reads it: in place of this computer until
// the user goes back. Reading the file is the program's business (the
// snapshot reader lives outside the window's layers); the window is handed
// what answers for it.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "wmi/WbemBackend.h"

struct TSnapshotMachine {
    // Answers as the machine did; refuses methods.
    std::shared_ptr<wmi::WbemBackend> backend;
    // Which computer it was taken of and when, as the file says.
    std::string host;
    std::string moment;
    QString file;
};

// Opens a snapshot file; throws, its text saying why, when the file is not
// there, is no snapshot or is damaged.
using TSnapshotOpener = std::function<TSnapshotMachine(const QString& file)>;
