/*
 * Keeps one running copy per user. The first copy takes a lock file in the temp folder and listens
 * on a local socket named by the key. A later copy fails to lock, connects to that socket and
 * sends an activation request, which the first copy turns into the activationRequested signal.
 */
#include "ui/shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <algorithm>

namespace velmora {

namespace {

constexpr char kActivateRequest[] = "activate\n";

QString UserName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    // With neither variable set, the home path is used in place of the user name.
    if (user.isEmpty()) user = QDir::homePath();
    return user;
}

}  // namespace

QString SingleInstanceKeyForCurrentUser() {
    // The first 16 hex digits of the SHA-256 of the user name give each user a fixed-length key
    // that is the same on every run.
    const QByteArray digest =
        QCryptographicHash::hash(UserName().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("velmora2011-") + QString::fromLatin1(digest);
}

void BringToFront(QWidget* window) {
    if (window == nullptr) return;
    if (window->isMinimized()) {
        // Clearing the minimized state before showNormal restores the window; show, raise and
        // activateWindow then bring it above the others.
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->showNormal();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key), lock_(QDir::temp().filePath(key + QStringLiteral(".lock"))) {
    lock_.setStaleLockTime(0);  // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) server_->close();
}

bool SingleInstance::BecomePrimary() {
    // Calling again after success keeps the existing server and still reports primary.
    if (server_ != nullptr) return true;
    // With a zero timeout, a lock held by another live copy fails at once.
    if (!lock_.tryLock(0)) return false;
    // We hold the lock, so a socket left under this name belongs to a copy
    // that ended without cleaning up.
    QLocalServer::removeServer(key_);
    server_ = std::make_unique<QLocalServer>();
    // Only the same user may connect to the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    server_->listen(key_);
    return true;
}

bool SingleInstance::ActivateRunningCopy(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The running copy may still be starting: retry until it listens.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(key_);
        // Each wait gets only the time left, never a negative value. A failed connect is retried
        // every 50 ms until the deadline passes, and success means the request bytes were written.
        if (socket.waitForConnected(std::max<qint64>(deadline.remainingTime(), 0))) {
            socket.write(kActivateRequest);
            const bool written =
                socket.waitForBytesWritten(std::max<qint64>(deadline.remainingTime(), 0));
            socket.disconnectFromServer();
            return written;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

void SingleInstance::OnNewConnection() {
    // Takes every pending connection; each socket deletes itself once the client disconnects.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequest = [this, socket] {
            if (socket->readAll().contains("activate")) emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        // Bytes that arrived before readyRead was connected are read at once, so the request is
        // not missed.
        if (socket->bytesAvailable() > 0) readRequest();
    }
}

}  // namespace velmora
