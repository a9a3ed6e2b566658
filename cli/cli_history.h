// kestavo-cli's side of the module history: the history command (every
// module's entries, or one entry written out as a mapping file), and the
// writing of the entries the conversation with a module asks to keep.
#pragma once

#include "module_account.h"
#include "module_history.h"

namespace kestavo {

class CliHistory {
public:
    CliHistory(bool json, ModuleHistory history);

    // Lists the entries, newest first (module: only that module's).
    int list(const QString& module) const;
    // Writes one entry out as a mapping file, to output or standard output.
    int show(const QString& entry, const QString& output) const;

    // Keeps an entry the conversation with the module asked for. module:
    // its identity (module_at), taken while its port was there.
    void keep_entry(const QString& module, const MappingFile::Mapping& mapping,
                    const ModuleHistory::Facts& facts);
    // Whether the last keep failed.
    bool failed() const { return failed_; }
    // Whether the history holds no whole entry of the module at port.
    bool never_read(const QString& port) const;
    // The identity of the module at port, as the window knows it.
    static QString module_at(const QString& port);

private:
    // Says so, and true, when the history's folder is something else.
    bool folder_missing() const;

    bool json_;
    ModuleHistory history_;
    bool warned_ = false;
    bool failed_ = false;
};

} // namespace kestavo
