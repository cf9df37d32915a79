// One running copy per user. The first copy holds a lock file and listens on
// a local socket; a later copy finds the lock held, asks the first copy over
// the socket to come to the front, and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace velmora {

// The per-user key of the program's single running copy.
QString SingleInstanceKeyForCurrentUser();

// Restores WINDOW when minimised, raises it and makes it the active window.
void BringToFront(QWidget* window);

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only running copy; it then listens for later
    // copies. False when another copy holds the key.
    bool BecomePrimary();

    // From a later copy: asks the running copy to come to the front. Waits up
    // to TIMEOUTMS for it to listen. False when it could not be reached.
    bool ActivateRunningCopy(int timeoutMs = 3000);

    QString serverName() const { return key_; }

  signals:
    // A later copy asked this one to come to the front.
    void activationRequested();

  private:
    void OnNewConnection();

    QString key_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace velmora
