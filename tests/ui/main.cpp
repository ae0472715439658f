// The window tests need one QApplication for the whole run, and a settings
// folder of their own: the user's remembered hosts and pages stay untouched.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    char pattern[] = "/tmp/sysquill-ui-settings-XXXXXX";
    const char* settings = mkdtemp(pattern);
    if (!settings) return 1;
    setenv("XDG_CONFIG_HOME", settings, 1);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("sysquill-tests"));
    QApplication::setApplicationName(QStringLiteral("Sysquill"));
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return status;
}
