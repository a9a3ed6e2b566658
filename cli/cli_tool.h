// The commands of kestavo-cli: ports, read, write, diff, check and export,
// over the same link, upload sequence, file code and comparison as the
// window. Each command returns the program's exit status; messages go to
// standard error, results to standard output (or the -o file, written
// atomically, never in part).
#pragma once

#include "data_queue.h"
#include "mapping_file.h"
#include "module_account.h"

#include <QObject>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

namespace kestavo {

class CliHistory;
class SerialLink;

class CliTool : public QObject {
    Q_OBJECT
public:
    // The exit statuses, as the man page lists them.
    enum Status {
        OK = 0,
        DIFFERENT = 1,     // diff: the mappings differ; check: a file has problems
        TROUBLE = 2,       // wrong arguments, a file that cannot be read or written
        PORT = 3,          // the port is absent, busy, refused or failed
        MODULE = 4,        // read: no full set in time; write: not every preset confirmed
        INTERRUPTED = 130, // SIGINT, SIGTERM or SIGHUP, as a shell reports a Ctrl+C
    };

    explicit CliTool(bool json, QObject* parent = nullptr);
    ~CliTool() override;

    int ports();
    int read(const QString& port, const QString& output, int timeout_s);
    int write(const QString& port, const QString& file);
    int diff(const QString& a, const QString& b, int timeout_s);
    int check(const QStringList& files);
    int export_sheet(const QString& file, const QString& output);
    int history(const QString& module);
    int history_show(const QString& entry, const QString& output);

    static void say(const QString& text);       // to standard error
    static bool print(const QByteArray& bytes); // to standard output; false on failure
    // "FILE:LINE: reason" (or "FILE: reason" without a line).
    static QString problem_line(const QString& path, const MappingFile::Problem& p);

private:
    // The module's four reports through a port (the owner holds its button),
    // or nullopt after saying why; *status tells which failure. A whole set
    // is kept in the module's history (kept_as: the file it is written to).
    std::optional<QStringList> read_reports(const QString& port, int timeout_s, int* status,
                                            const QString& kept_as);
    // A mapping from a file or, when no such file exists and the name is a
    // port, from the module at that port.
    std::optional<MappingFile::Mapping> mapping_from(const QString& source, int timeout_s,
                                                     int* status);
    std::optional<MappingFile::Contents>
    read_file(const QString& path, MappingFile::Values values = MappingFile::Values::Editor);
    // Opens a port; on failure the reason is in open_error_.
    std::unique_ptr<SerialLink> open_port(const QString& port);
    static bool is_port(const QString& source);

    bool json_;
    std::unique_ptr<CliHistory> history_;
    DataQueue queue_;
    QString open_error_;
};

} // namespace kestavo
