#pragma once
// A snapshot file as the window reads it: in place of this computer until
// the user goes back. Reading the file is the program's business (the
// snapshot reader lives outside the window's layers); the window is handed
// what answers for it.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cimv2/provider/Provider.h"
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

// What differs between a snapshot (the old side) and a host now (the new
// side): rows of Class, Change, Instance, Property, OldValue and NewValue,
// and the classes one side could not read, each with why.
struct TComparison {
    cimv2::QueryResult rows;
    std::vector<std::string> unread;
};

// Compares the snapshot in file with host; runs on the window's worker
// thread. Throws when the file or the host cannot be read at all.
using TSnapshotComparer = std::function<TComparison(const QString& file, const std::string& host)>;
