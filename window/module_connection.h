// The connection to the module: the connect flow (the Connecting dialog, the
// port opened, the permission advice, the hold tip after its delay), the
// disconnect flow, and the module followed through its restart (its port
// gone, back, reopened with a few tries). The port opens on the link's
// thread; this class goes on from the link's signals. It tells its states
// and its boxes by signals; the window keeps the specified operations, its
// buttons and the boxes.
#pragma once

#include "connecting_dialog.h"
#include "port_list.h"
#include "serial_link.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>

class QThread;
class QTimer;
class QWidget;

namespace kestavo {

class ConnectionWatch;
class DataQueue;
class MessageLog;
class PortListControl;

class ModuleConnection : public QObject {
    Q_OBJECT
public:
    ModuleConnection(DataQueue& queue, PortListControl& ports, MessageLog& log, int tip_delay_ms,
                     QWidget* window);
    ~ModuleConnection() override;

    // The connect flow on the port named: the Connecting dialog shows, the
    // port opens on the link's thread; opened() or a box follows.
    void open(const QString& port);
    // The disconnect flow: the owner ended the connection.
    void close();
    // The window is closing: the port closes without a word.
    void shut_down();
    // The hold tip: the Connecting dialog closes, the tip is shown, logged.
    void show_next_tip();

    bool is_open() const { return open_; }
    // Open and its port usable (an upload may start).
    bool usable() const;
    SerialLink* link() const { return link_.get(); }
    // What the platform knows of the connected module's port.
    const PortInfo& module() const;
    QThread* receive_thread() const { return receive_thread_; }
    ConnectingDialog* connecting_dialog() const { return loading_; }

    enum class Box { Error, Warning, Information };
    Q_ENUM(Box)

signals:
    // A box the owner must see, in the flow's order: the window shows it
    // (modal) before the flow goes on.
    void box(kestavo::ModuleConnection::Box kind, const QString& title, const QString& text);
    void opened();
    // The owner closes the connection: what depends on it ends first.
    void closing();
    void closed();
    // The link is about to be replaced by a new one to the module come back.
    void link_lost();
    // The tip's box has closed.
    void tip_shown();

private:
    void reopen(const PortInfo& port, int tries_left);
    void connected(const QString& port);
    void open_failed(const QString& port, const QString& reason, SerialLink::OpenFailure failure);
    void reopened(const PortInfo& port);
    void reopen_failed(const PortInfo& port, const QString& reason, int tries_left);

    DataQueue& queue_;
    PortListControl& ports_;
    MessageLog& log_;
    QWidget* window_;
    int tip_delay_ms_;
    std::unique_ptr<SerialLink> link_;
    bool open_ = false;
    QThread* receive_thread_ = nullptr;
    QPointer<ConnectingDialog> loading_;
    QTimer* tip_timer_ = nullptr;
    QElapsedTimer tip_clock_; // from the open to the tip
    ConnectionWatch* watch_ = nullptr;
    bool other_logged_ = false; // another device under the awaited name, told
};

} // namespace kestavo
