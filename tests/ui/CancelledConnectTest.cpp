// Giving up a connect ends the ssh process at once: a host that takes its
// time (here without end) never keeps the user or a process waiting.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <chrono>
#include <fstream>

#include "remote/SshTransport.h"
#include "tests/support/RecordedDialogs.h"
#include "tests/support/StandInSsh.h"
#include "ui/frmMain.h"
#include "wmi/WbemScripting.h"

namespace {

TEST(CancelledConnect, EscEndsTheSshProcessAtOnce) {
    sshtest::StandInSsh farSide;
    ASSERT_FALSE(farSide.Dir().empty());
    const std::string started = (farSide.Dir() / "started").string();
    ASSERT_EQ(mkfifo(started.c_str(), 0600), 0);
    // Says which process is ssh, then stays silent until its input ends.
    farSide.InstallAgent("echo $PPID > " + started + "\nexec cat > /dev/null\n");
    remote::SshConfig config = farSide.Config();
    // Only the cancel can end this connect.
    config.helloTimeout = std::chrono::hours(24);
    config.deadline = std::chrono::hours(24);
    remote::SetSshConfig(config);
    remote::InstallSshTransport();
    {
        TRecordedDialogs dialogs;
        TForm1 window(&dialogs);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.SetHost("silent-host");
        window.CommandAction(46)->trigger();

        pid_t ssh = 0;
        std::ifstream(started) >> ssh;  // opens once the far side writes
        ASSERT_GT(ssh, 0);
        const int exited = static_cast<int>(syscall(SYS_pidfd_open, ssh, 0));
        ASSERT_GE(exited, 0);
        ASSERT_TRUE(window.Busy());

        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.Busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        pollfd ended{exited, POLLIN, 0};
        EXPECT_EQ(poll(&ended, 1, -1), 1);
        ::close(exited);
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
    }
    remote::CloseSshConnections();
    remote::SetSshConfig({});
    wmi::SetRemoteConnector(nullptr);
}

}  // namespace
