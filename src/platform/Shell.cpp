#include "Shell.h"

#include "Errors.h"

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

// A file manager that is activated by the bus may take a moment to come up; one that does not answer in this time
// is taken as missing, and xdg-open gets its turn.
constexpr int kBusTimeoutMs = 10000;

QString HomeFolder()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

bool ShowFoldersOverBus(const QString& folder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Whether the desktop has a program set up for folders, as xdg-mime tells it; without xdg-mime (or when it does
// not answer) that is not known, and xdg-open is left to find one.
std::optional<bool> HasFolderProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(program, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
    if (!query.waitForFinished(kBusTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool OpenWithXdgOpen(const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    // xdg-open starts in the background and fails there unseen when no program takes folders: that is asked
    // first, so that the user hears of it.
    if (HasFolderProgram() == false)
        return false;
    return QProcess::startDetached(program, QStringList{folder});
}

} // namespace

int16_t StartExplorer()
{
    const QString home = HomeFolder();
    if (ShowFoldersOverBus(home) || OpenWithXdgOpen(home))
        return 0;
    return ERR_FILE_NOT_FOUND;
}

} // namespace platform
