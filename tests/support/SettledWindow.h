#pragma once
// The window reads on a worker thread: a command's rows are on screen once
// the window says it is idle. Waits for that signal, not for a time (the
// bound only keeps a fill that hangs from hanging the whole run).
#include <QSignalSpy>

#include "ui/frmMain.h"

namespace testsupport {

inline bool Settle(TForm1& window) {
    if (!window.Busy()) return true;
    QSignalSpy idle(&window, &TForm1::Idle);
    return idle.wait(300000);
}

}  // namespace testsupport
