#include "cli_tool.h"

#include "cli_check.h"
#include "cli_history.h"
#include "program_names.h"

#include "config_store.h"
#include "interrupts.h"
#include "mapping_diff.h"
#include "mapping_document.h"
#include "mapping_sheet.h"
#include "module_conversation.h"
#include "port_holders.h"
#include "port_list.h"
#include "safe_file.h"
#include "serial_link.h"
#include "texts.h"
#include "upload_sequence.h"
#include "virtual_module_registry.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <map>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

QJsonValue or_null(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QString hex4(int id) {
    return id < 0 ? QString() : QString::number(id, 16).rightJustified(4, u'0');
}

QJsonObject difference_json(const Difference& d) {
    QJsonObject o{{u"preset"_s, preset_tag(d.preset)},
                  {u"field"_s, MappingDiff::field_name(d.field)}};
    if (d.cv > 0)
        o.insert(u"cv"_s, u"CV"_s + QString::number(d.cv));
    if (d.field == Difference::Name) {
        o.insert(u"a"_s, or_null(d.a_name));
        o.insert(u"b"_s, or_null(d.b_name));
    } else {
        const auto value = [&d](const std::optional<qint64>& v) -> QJsonValue {
            if (!v)
                return {};
            if (d.field == Difference::MsgType)
                return msg_type_name(*v);
            return double(*v);
        };
        o.insert(u"a"_s, value(d.a_value));
        o.insert(u"b"_s, value(d.b_value));
    }
    return o;
}

} // namespace

CliTool::CliTool(bool json, QObject* parent)
    : QObject(parent), json_(json),
      history_(std::make_unique<CliHistory>(json, ModuleHistory(ModuleHistory::default_root()))) {}

CliTool::~CliTool() = default;

void CliTool::say(const QString& text) {
    // Messages carry lines of files, a module's answers and ports' names:
    // their control characters are shown, never acted on by the terminal.
    std::fprintf(stderr, "kestavo-cli: %s\n", visible_controls(text).toLocal8Bit().constData());
}

bool CliTool::print(const QByteArray& bytes) {
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        //% "cannot write to standard output"
        say(qtTrId("cli_stdout_failed"));
        return false;
    }
    return true;
}

QString CliTool::problem_line(const QString& path, const MappingFile::Problem& p) {
    return visible_controls(p.line ? path + u':' + QString::number(p.line) + u": "_s +
                                         MappingFile::reason(p)
                                   : path + u": "_s + MappingFile::reason(p));
}

// ---- ports -----------------------------------------------------------

int CliTool::ports() {
    QList<PortInfo> ports = enumerate_ports();
    const QStringList names = port_names(ports);
    for (const PortInfo& module : list_virtual_module_ports())
        if (!names.contains(module.name))
            ports << module;
    QJsonArray list;
    QByteArray text;
    for (const PortInfo& p : ports) {
        const QString holders = port_holders(p.name);
        if (json_) {
            list.append(QJsonObject{{u"name"_s, p.name},
                                    {u"description"_s, or_null(p.description)},
                                    {u"manufacturer"_s, or_null(p.manufacturer)},
                                    {u"serial_number"_s, or_null(p.serial_number)},
                                    {u"usb_vendor_id"_s, or_null(hex4(p.vendor_id))},
                                    {u"usb_product_id"_s, or_null(hex4(p.product_id))},
                                    {u"held_by"_s, or_null(holders)}});
            continue;
        }
        QStringList fields{p.name};
        fields << (p.description.isEmpty() ? u"-"_s : p.description);
        fields << (p.manufacturer.isEmpty() ? u"-"_s : p.manufacturer);
        fields << (p.serial_number.isEmpty() ? u"-"_s : p.serial_number);
        fields << (p.vendor_id < 0 ? u"-"_s : hex4(p.vendor_id) + u':' + hex4(p.product_id));
        //% "busy: %1"
        fields << (holders.isEmpty() ? u"-"_s : qtTrId("cli_port_busy").arg(holders));
        for (QString& field : fields)
            field = visible_controls(field); // a device's own texts, shown as text
        text += fields.join(u'\t').toUtf8() + '\n';
    }
    if (!json_ && ports.isEmpty()) {
        //% "no serial ports found"
        say(qtTrId("cli_no_ports"));
        return OK;
    }
    return print(json_ ? QJsonDocument(list).toJson() : text) ? OK : TROUBLE;
}

// ---- reading the module ------------------------------------------------

std::unique_ptr<SerialLink> CliTool::open_port(const QString& port) {
    SerialLink::OpenFailure failure = SerialLink::OpenFailure::Other;
    open_error_.clear();
    if (QFileInfo(port).isFile()) {
        //% "%1 is a file, not a serial port: the port comes first (kestavo-cli write PORT FILE)"
        open_error_ = qtTrId("cli_file_not_port").arg(port);
        return nullptr;
    }
    std::unique_ptr<SerialLink> link = SerialLink::open(port, queue_, &open_error_, &failure);
    if (!link && failure == SerialLink::OpenFailure::PermissionDenied)
        // The window's advice: the dialout group.
        open_error_ = fill_placeholders(qtTrId("port_permission_error"), {{u"port"_s, port}});
    return link;
}

std::optional<QStringList> CliTool::read_reports(const QString& port, int timeout_s, int* status,
                                                 const QString& kept_as) {
    // Ctrl+C, SIGTERM or SIGHUP (a closed terminal) end the wait with a
    // word, from before the owner is asked to hold the button.
    Interrupts interrupts;
    // Who the module is, while its port is there.
    const QString module = CliHistory::module_at(port);
    std::unique_ptr<SerialLink> link = open_port(port);
    if (!link) {
        //% "cannot open %1: %2"
        say(qtTrId("cli_open_failed").arg(port, open_error_));
        *status = PORT;
        return std::nullopt;
    }
    //% "hold the button of the module on %2 until its LED flashes (waiting up to %1 s for its four presets)"
    say(qtTrId("cli_hold_button").arg(timeout_s).arg(port));
    // The conversation with the module takes its reports as the window's
    // does, and keeps each whole set in its history, values outside the
    // editors' ranges and all, whatever becomes of the output.
    MappingDocument document;
    ModuleConversation conversation(document);
    conversation.set_module(module);
    QString failure;
    QEventLoop loop;
    // Kept once the wait is over: the entry names the output file only when
    // the set goes into it.
    struct Keep {
        QString module;
        MappingFile::Mapping mapping;
        ModuleHistory::Facts facts;
    };
    QList<Keep> keeps;
    connect(&conversation, &ModuleConversation::keep, &loop,
            [&](const QString& id, const MappingFile::Mapping& mapping,
                const ModuleHistory::Facts& facts) {
                keeps << Keep{id, mapping, facts};
            });
    const auto keep_all = [&](bool to_file) {
        for (Keep& k : keeps) {
            if (to_file && !kept_as.isEmpty())
                k.facts.file = QFileInfo(kept_as).absoluteFilePath();
            history_->keep_entry(k.module, k.mapping, k.facts);
        }
    };
    bool interrupted = interrupts.count() > 0;
    connect(&interrupts, &Interrupts::interrupted, &loop, [&] {
        interrupted = true;
        loop.quit();
    });
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        while (const auto entry = queue_.take()) {
            if (entry->kind == InboundEntry::ReceiveFailure) {
                failure = entry->text;
                loop.quit();
                return;
            }
            if (entry->kind != InboundEntry::Line)
                continue;
            conversation.take_line(entry->text);
            if (document.account().set().whole()) {
                loop.quit();
                return;
            }
        }
    });
    QTimer::singleShot(timeout_s * 1000, &loop, &QEventLoop::quit);
    poll.start();
    if (!interrupted)
        loop.exec();
    link->close();
    if (interrupted) {
        keep_all(false);
        //% "interrupted while waiting for the module's presets; nothing written"
        say(qtTrId("cli_read_interrupted"));
        *status = INTERRUPTED;
        return std::nullopt;
    }
    if (!failure.isEmpty()) {
        keep_all(false);
        say(failure);
        *status = PORT;
        return std::nullopt;
    }
    const ModuleAccount::Set set = document.account().set();
    if (!set.whole()) {
        //% "no full set of presets from %1 within %2 s (missing: %3); nothing written"
        say(qtTrId("cli_read_timeout").arg(port).arg(timeout_s).arg(set.unknown.join(u", "_s)));
        *status = MODULE;
        return std::nullopt;
    }
    // A backup must be one the window and write take back: every value in
    // the range an edit accepts.
    QStringList out;
    for (const auto& [preset, entries] : set.mapping.presets) {
        const MappingFile::Problem p = MappingFile::check_preset(preset, entries);
        if (p.kind == MappingFile::Problem::ValueRange) {
            keep_all(false);
            //% "the module's %1 holds CV%2 %3 = %4, outside %5: not a backup that can be restored; nothing written"
            say(qtTrId("cli_report_out_of_range")
                    .arg(preset_tag(preset))
                    .arg(p.cv)
                    .arg(fields::text(p.field), p.detail, fields::range_text(p.field)));
            *status = MODULE;
            return std::nullopt;
        }
        out << MappingFile::report_line(*ConfigStore::frame_values(preset_tag(preset), entries));
    }
    keep_all(true);
    return out;
}

int CliTool::read(const QString& port, const QString& output, int timeout_s) {
    // The output's folder is checked before the owner holds the button.
    if (!output.isEmpty() && output != u"-"_s) {
        QString why;
        const QString resolved = SafeFile::write_target(output, &why);
        const QFileInfo target(resolved);
        const QFileInfo folder(target.absolutePath());
        if (resolved.isEmpty()) {
            // why: the link that is not followed
        } else if (target.exists() && !target.isFile()) {
            why = qtTrId("file_reason_not_regular");
        } else if (!folder.isDir() || !folder.isWritable()) {
            //% "its folder is missing or cannot be written"
            why = qtTrId("cli_folder_unwritable");
        }
        if (!why.isEmpty()) {
            say(qtTrId("cli_write_failed").arg(output, why));
            return TROUBLE;
        }
    }
    int status = OK;
    const bool to_file = !output.isEmpty() && output != u"-"_s && !json_;
    const auto reports = read_reports(port, timeout_s, &status, to_file ? output : QString());
    if (!reports)
        return status;
    MappingFile::Contents read;
    read.reports = *reports;
    const MappingFile::Mapping mapping = MappingFile::mapping_of(read);
    QByteArray bytes;
    if (json_) {
        QJsonObject presets;
        for (const auto& [preset, entries] : mapping.presets) {
            QJsonArray list;
            for (const CvEntry& e : entries)
                list.append(QJsonObject{{u"midi_ch"_s, double(e.midi_ch)},
                                        {u"msg_type"_s, msg_type_name(e.msg_type)},
                                        {u"param"_s, double(e.param)}});
            presets.insert(preset_tag(preset), list);
        }
        bytes = QJsonDocument(QJsonObject{{u"port"_s, port}, {u"presets"_s, presets}}).toJson();
    } else {
        bytes = MappingFile::compose(*reports, cli_program(),
                                     QDate::currentDate().toString(Qt::ISODate));
    }
    if (output.isEmpty() || output == u"-"_s)
        return print(bytes) ? OK : TROUBLE;
    QString error;
    if (!MappingFile::write(output, bytes, &error)) {
        //% "cannot write %1: %2"
        say(qtTrId("cli_write_failed").arg(output, error));
        return TROUBLE;
    }
    //% "the four presets were written to %1"
    say(qtTrId("cli_read_done").arg(output));
    return OK;
}

// ---- uploading -----------------------------------------------------------

std::optional<MappingFile::Contents> CliTool::read_file(const QString& path,
                                                        MappingFile::Values values) {
    MappingFile::Contents contents = MappingFile::read(path, values);
    if (contents.problem.kind != MappingFile::Problem::None) {
        say(problem_line(path, contents.problem));
        return std::nullopt;
    }
    return contents;
}

namespace {

// kestavo-cli's side of an upload: a file to upload holds all four presets,
// so no question is ever asked; the frames go to the port.
class CliFrontEnd : public ModuleConversation::FrontEnd {
public:
    explicit CliFrontEnd(SerialLink* link) : link_(link) {}
    bool fill_empty(const QString&) override { return false; }
    UploadSequence::Writer writer() override {
        return [link = link_](const QByteArray& frame,
                              std::function<void(bool, const QString&)> done) {
            link->write_async(frame, std::move(done));
        };
    }

private:
    SerialLink* link_;
};

} // namespace

int CliTool::write(const QString& port, const QString& file) {
    if (is_port(file) && QFileInfo(port).isFile()) {
        //% "%1 is a port and %2 a file: the port comes first (kestavo-cli write PORT FILE)"
        say(qtTrId("cli_port_and_file_swapped").arg(file, port));
        return TROUBLE;
    }
    // A value a module itself reported (kept in its history) goes back as it
    // is, said so; nothing else outside the editors' ranges is sent.
    const auto contents = read_file(file, MappingFile::Values::Module);
    if (!contents)
        return TROUBLE;
    // The file's mapping, names and all, as the window holds an opened file.
    MappingDocument document;
    document.load_file(*contents, QFileInfo(file).absoluteFilePath(), {});
    for (const QString& tag : module_presets())
        if (document.store().is_empty(tag)) {
            //% "%1 holds no %2: a file to upload holds all four presets"
            say(qtTrId("cli_preset_missing").arg(file, tag));
            return TROUBLE;
        }
    // Who the module is, while its port is there (a hang-up takes it away).
    const QString module = CliHistory::module_at(port);
    std::unique_ptr<SerialLink> link = open_port(port);
    if (!link) {
        say(qtTrId("cli_open_failed").arg(port, open_error_));
        return PORT;
    }
    ModuleConversation conversation(document);
    conversation.set_module(module);
    conversation.set_never_read([this, &port] { return history_->never_read(port); });
    QEventLoop loop;
    int status = OK;
    bool answered = false;
    connect(&conversation, &ModuleConversation::keep, &loop,
            [this, &conversation](const QString& id, const MappingFile::Mapping& mapping,
                                  const ModuleHistory::Facts& facts) {
                history_->keep_entry(id, mapping, facts);
                if (history_->failed())
                    conversation.keep_failed(); // asked again with the next event
            });
    connect(&conversation, &ModuleConversation::no_copy, &loop, [&port] {
        //% "no copy of what the module at %1 holds exists (it was never read): this upload replaces it for good; kestavo-cli read %1 -o FILE keeps one first"
        say(qtTrId("cli_no_copy").arg(port));
    });
    connect(&conversation, &ModuleConversation::module_value_sent, &loop,
            [&file](const QString& tag, const MappingFile::Problem& p) {
                //% "%1 holds %2 CV%3 %4 = %5, outside %6: a value a module reported; sent as it is"
                say(qtTrId("cli_write_module_value")
                        .arg(file, tag)
                        .arg(p.cv)
                        .arg(fields::text(p.field), p.detail, fields::range_text(p.field)));
            });
    connect(&conversation, &ModuleConversation::frame_refused, &loop,
            [&file](const QString& tag, int cv, int field, qint64 value) {
                //% "%1: %2 CV%3 value %4 (field %5) does not fit in a frame (0-255); nothing was sent"
                say(qtTrId("cli_frame_refused").arg(file, tag).arg(cv).arg(value).arg(field + 1));
            });
    // A first Ctrl+C (or SIGTERM, or SIGHUP: a closed terminal) lets the
    // frames still to go be sent and answered, as the window's close does: a
    // module left with some presets new and the others old is worse than a
    // few more tenths of a second. A second one stops at once, naming what
    // may now be new.
    Interrupts interrupts;
    connect(&interrupts, &Interrupts::interrupted, &loop, [&](int count) {
        if (count == 1) {
            //% "interrupted: the presets still to go are sent and answered first; interrupt again to stop at once"
            say(qtTrId("cli_interrupted_once"));
            return;
        }
        conversation.stop();
        status = INTERRUPTED;
        loop.quit();
    });
    connect(&conversation, &ModuleConversation::failed, &loop,
            [&](const QString& tag, const QString& why) {
                //% "%1 send failed: %2"
                say(qtTrId("cli_send_failed").arg(tag, why));
                status = PORT;
                loop.quit();
            });
    connect(&conversation, &ModuleConversation::written, &loop,
            [&](const QString& tag, const QByteArray&) {
                //% "%1 sent"
                say(qtTrId("cli_sent").arg(tag));
            });
    connect(&conversation, &ModuleConversation::answered, &loop, [&](const UploadOutcome&) {
        answered = true;
        if (!conversation.running())
            loop.quit();
    });
    connect(&conversation, &ModuleConversation::all_sent, &loop, [&] {
        if (answered)
            loop.quit();
    });
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        while (const auto entry = queue_.take()) {
            if (entry->kind == InboundEntry::ReceiveFailure) {
                // The module restarts after an upload: a line that goes away
                // once every preset has its answer ends nothing.
                if (!answered) {
                    say(entry->text);
                    status = PORT;
                }
                loop.quit();
                return;
            }
            if (entry->kind != InboundEntry::Line)
                continue;
            conversation.take_line(entry->text);
        }
    });
    poll.start();
    CliFrontEnd front(link.get());
    const ModuleConversation::Began began = conversation.upload(front);
    if (began == ModuleConversation::Began::Refused)
        return TROUBLE;
    if (began == ModuleConversation::Began::Started && status == OK) // not interrupted before
        loop.exec();
    conversation.stop();
    link->close();
    conversation.stop_listening(); // nothing more is awaited: what is known is kept
    const UploadOutcome outcome = conversation.outcome();
    if (status == INTERRUPTED) {
        //% "stopped: %1"
        say(qtTrId("cli_upload_stopped").arg(outcome.words()));
        return INTERRUPTED;
    }
    if (status != OK) {
        say(outcome.words());
        return status;
    }
    if (!outcome.all_confirmed()) {
        //% "the module did not confirm every preset: %1"
        say(qtTrId("cli_upload_not_all").arg(outcome.words()));
        return interrupts.count() > 0 ? INTERRUPTED : MODULE;
    }
    if (interrupts.count() > 0) {
        //% "interrupted after the upload: the module confirmed all four presets"
        say(qtTrId("cli_interrupted_done"));
        return INTERRUPTED;
    }
    //% "the module confirmed all four presets"
    say(qtTrId("cli_write_done"));
    return OK;
}

// ---- comparing and checking ----------------------------------------------

bool CliTool::is_port(const QString& source) {
    return !QFileInfo(source).isFile() &&
           (source.startsWith(u"/dev/"_s) || source.startsWith(u"COM"_s, Qt::CaseInsensitive));
}

std::optional<MappingFile::Mapping> CliTool::mapping_from(const QString& source, int timeout_s,
                                                          int* status) {
    if (!is_port(source)) {
        const auto contents = read_file(source);
        if (!contents) {
            *status = TROUBLE;
            return std::nullopt;
        }
        return MappingFile::mapping_of(*contents);
    }
    // A port's trouble keeps its own status (3 the port, 4 the module), as
    // for read.
    const auto reports = read_reports(source, timeout_s, status, {});
    if (!reports)
        return std::nullopt;
    MappingFile::Contents contents;
    contents.reports = *reports;
    return MappingFile::mapping_of(contents);
}

int CliTool::diff(const QString& a, const QString& b, int timeout_s) {
    int status = OK;
    auto ma = mapping_from(a, timeout_s, &status);
    if (!ma)
        return status;
    auto mb = mapping_from(b, timeout_s, &status);
    if (!mb)
        return status;
    // A module holds no names: against a port, names are no difference.
    if (is_port(a) || is_port(b)) {
        ma->names.clear();
        mb->names.clear();
    }
    const QList<Difference> differences = MappingDiff::compare(*ma, *mb);
    QByteArray text;
    if (json_) {
        QJsonArray list;
        for (const Difference& d : differences)
            list.append(difference_json(d));
        text = QJsonDocument(list).toJson();
    } else {
        for (const Difference& d : differences)
            text += MappingDiff::line(d).toUtf8() + '\n';
    }
    if (!print(text))
        return TROUBLE;
    return differences.isEmpty() ? OK : DIFFERENT;
}

int CliTool::check(const QStringList& files) {
    return CliCheck(json_).run(files);
}

int CliTool::history(const QString& module) {
    return history_->list(module);
}

int CliTool::history_show(const QString& entry, const QString& output) {
    return history_->show(entry, output);
}

int CliTool::export_sheet(const QString& file, const QString& output) {
    const auto contents = read_file(file);
    if (!contents)
        return TROUBLE;
    QString error;
    if (!MappingSheet(MappingFile::mapping_of(*contents), QFileInfo(file).fileName())
             .write(output, &error)) {
        say(qtTrId("cli_write_failed").arg(output, error));
        return TROUBLE;
    }
    return OK;
}

} // namespace kestavo
