// Writes the entries the conversation with the module asks to keep (each
// whole set its reports make known, and after every upload what the module
// then holds) into the module history. A history that cannot be written
// costs one warning line in the log and never stops a read or an upload.
// Entries are written on a thread of their own, one after another, so that
// the window never waits for the disk; the keeper waits for the last one
// before it goes.
#pragma once

#include "config_store.h"
#include "module_history.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>

namespace kestavo {

class MessageLog;
class ModuleConversation;

class HistoryKeeper : public QObject {
    Q_OBJECT
public:
    HistoryKeeper(ModuleConversation& conversation, MessageLog& log, ModuleHistory history,
                  QObject* parent = nullptr);
    ~HistoryKeeper() override;

    const ModuleHistory& history() const { return history_; }

    // A connection to this module is open (empty: none is).
    void set_module(const QString& module);
    // A connection to the module at port is open: its identity, and a line
    // when it has no serial number (its socket tells it from others).
    void set_port(const PortInfo& port);
    const QString& module() const { return module_; }
    // Whether no copy of what the module holds exists: nothing of it is
    // known, and its history holds no whole entry.
    bool never_read() const;

    // Waits until every entry asked for has been written (tests, the end).
    void wait() { writer_.waitForDone(); }

signals:
    // An entry was added (the history view follows).
    void kept();
    // A keep has ended, whatever its outcome.
    void settled();

private:
    void keep(const QString& module, const MappingFile::Mapping& mapping,
              const ModuleHistory::Facts& facts);
    void kept_as(const ModuleHistory::Kept& k);

    ModuleConversation& conversation_;
    MessageLog& log_;
    ModuleHistory history_;
    QString module_;
    bool warned_ = false; // the history could not be written, and the owner was told
    QThreadPool writer_;  // one thread: entries are kept in the order asked
};

} // namespace kestavo
