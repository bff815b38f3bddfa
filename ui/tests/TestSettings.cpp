// Every window test program keeps its settings to itself: Qt's test mode for the standard paths,
// and the desktop settings (QSettings, where the program keeps its unit and tuner choices) in a
// folder of the process's own, so that a test never changes the developer's settings and two test
// programs running at once never share a file. Set up as the application is made, before any
// test reads a setting.

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

void useOwnSettings() {
    QStandardPaths::setTestModeEnabled(true);
    // Removed with its files as the program ends.
    static QTemporaryDir folder;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder.path());
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(useOwnSettings)
