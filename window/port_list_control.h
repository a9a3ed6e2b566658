// Keeps the port list: fills it from the ports present (the last one
// selected), gives each entry a tooltip with what the platform knows of the
// port, and follows ports that come and go. Following never moves the
// selection to another port: a chosen port that goes stays chosen, marked as
// gone, until it comes back or the owner picks another. It never touches an
// open connection: it only changes the list.
#pragma once

#include "port_list.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

class QComboBox;
class QTimer;

namespace kestavo {

class PortListControl : public QObject {
    Q_OBJECT
public:
    PortListControl(QComboBox& combo, std::function<QList<PortInfo>()> enumerate,
                    QObject* parent = nullptr);

    // Starts listing the ports on a worker thread; the next refresh() takes
    // that list instead of listing them itself.
    void list_ahead();
    // Lists the ports present; when there is none, the shown name stays.
    void refresh();
    // Looks again when one of these folders changes, else every poll_ms
    // (0: never).
    void follow(const QStringList& watch_paths, int poll_ms);
    // The tooltips in the current language; the list and the shown name stay.
    void retranslate();
    // The ports present, as last listed.
    const QList<PortInfo>& ports() const { return ports_; }
    // Chooses a port present by its name (a module come back under another).
    void choose(const QString& name);
    // The owner closed the port: a chosen port that is gone (or another
    // device under its name) is no longer chosen.
    void drop_gone();
    // How the owner's messages name a module: its description and serial
    // number where known, else its device name.
    static QString module_text(const PortInfo& module);
    // The connected module's port is gone and the tool waits for it (null:
    // it waits for nothing): the chosen name shows so (grey, italic, its
    // tooltip says it waits), also when another module has come under the
    // same name.
    void set_awaited(const PortInfo* module);
    // The name the list shows (the chosen port, or one left shown).
    QString current() const;
    // Whether the chosen entry is a port that is gone (or not the awaited one).
    bool showing_gone() const;

signals:
    // The set of ports changed while following (by name).
    void changed(const QStringList& added, const QStringList& removed);
    // The ports changed while following, by name or by what they are.
    void ports_changed();

private:
    void look_again();
    void fill(const QList<PortInfo>& ports, const QString& keep);
    QString tooltip(const PortInfo& port) const;

    QComboBox& combo_;
    std::function<QList<PortInfo>()> enumerate_;
    QList<PortInfo> ports_; // as the list shows them
    std::future<QList<PortInfo>> ahead_;
    QTimer* timer_;
    std::optional<PortInfo> awaited_;
    void show_state();
};

} // namespace kestavo
