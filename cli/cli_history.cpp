/*
 * Connects kestavo-cli to the module history on disk: one half stores entries during a
 * conversation with a module, the other prints them. For storing, CliTool takes a module's
 * identity from its port, then passes each mapping to keep_entry and may ask failed() straight
 * afterwards. For printing, list and show first make sure that nothing but a folder sits at the
 * history's root, then return an exit status for the program. Results go to standard output or a
 * file, while messages go to standard error, so piped output stays free of them.
 */
#include "cli_history.h"

#include "cli_tool.h"
#include "program_names.h"
#include "texts.h"
#include "virtual_module_registry.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestavo {

using namespace Qt::StringLiterals;

CliHistory::CliHistory(bool json, ModuleHistory history)
    : json_(json), history_(std::move(history)) {}

// Looks the port up by exact name, real ports before virtual ones, and derives the identity from
// the first match's details. The result depends on what is plugged in at that moment, so callers
// ask before a hang-up can take the port away.
QString CliHistory::module_at(const QString& port) {
    QList<PortInfo> ports = enumerate_ports();
    ports << list_virtual_module_ports();
    for (const PortInfo& p : ports)
        if (p.name == port)
            return ModuleHistory::module_id(p);
    // An unlisted port still gets an identity, but one derived from its name alone, which need not
    // equal the one it has while listed.
    return ModuleHistory::module_id(PortInfo{port, {}, {}, {}, -1, -1, {}});
}

void CliHistory::keep_entry(const QString& module, const MappingFile::Mapping& mapping,
                            const ModuleHistory::Facts& facts) {
    const ModuleHistory::Kept k = history_.keep(module, mapping, facts);
    // Set anew by every call, so a later success clears it. The upload reads it right after each
    // keep to decide whether the conversation should ask again.
    failed_ = k.outcome == ModuleHistory::Kept::Failed;
    // Those repeated attempts could fail each time; warned_ is never reset, so the owner is told
    // once per run.
    if (failed_ && !warned_) {
        //% "the module history cannot be kept (%1); nothing else is affected"
        CliTool::say(qtTrId("cli_history_failed").arg(k.error));
        warned_ = true;
    }
}

bool CliHistory::never_read(const QString& port) const {
    return !history_.has_whole_copy(module_at(port));
}

// True only when something other than a folder is in the way. A path where nothing exists gives
// false, and the caller carries on.
bool CliHistory::folder_missing() const {
    // Something else in the folder's place is no empty history: the owner
    // must hear of it.
    if (const QFileInfo folder(history_.root());
        (folder.exists() || folder.isSymLink()) && !folder.isDir()) { // a dangling link too
        //% "%1, where the module history is kept, is not a folder"
        CliTool::say(
            qtTrId("cli_history_not_folder").arg(QDir::toNativeSeparators(history_.root())));
        return true;
    }
    return false;
}

int CliHistory::list(const QString& module) const {
    if (folder_missing())
        return CliTool::TROUBLE;
    QList<ModuleHistory::Module> modules;
    if (module.isEmpty()) {
        modules = history_.modules(ModuleHistory::Check::Files);
    } else if (auto one = history_.module(module, ModuleHistory::Check::Files)) {
        modules << *one;
    } else {
        //% "no module %1 in the history (kestavo-cli history lists them)"
        CliTool::say(qtTrId("cli_history_no_module").arg(visible_controls(module)));
        return CliTool::TROUBLE;
    }
    QJsonArray list;
    QByteArray text;
    for (const ModuleHistory::Module& m : std::as_const(modules)) {
        QJsonArray entries;
        for (const ModuleHistory::Entry& e : m.entries) {
            QString source = ModuleHistory::source_key(e.source);
            // JSON carries the values raw, with null for an empty file or damage; the text form
            // below marks the same gaps with a dash.
            if (json_) {
                QJsonObject o{
                    {u"entry"_s, e.id},
                    {u"time"_s, e.time.toString(Qt::ISODateWithMs)},
                    {u"source"_s, source},
                    {u"file"_s, e.file.isEmpty() ? QJsonValue() : QJsonValue(e.file)},
                    {u"damaged"_s, e.damage.isEmpty() ? QJsonValue() : QJsonValue(e.damage)}};
                if (e.source == ModuleHistory::Source::PartlyConfirmed)
                    o.insert(u"confirmed"_s, QJsonArray::fromStringList(e.confirmed));
                if (!e.unknown.isEmpty())
                    o.insert(u"unknown"_s, QJsonArray::fromStringList(e.unknown));
                if (e.edited)
                    o.insert(u"edited"_s, true);
                entries.append(o);
                continue;
            }
            // With P1 and P2 confirmed and P4 unknown, the source column ends in
            // ":P1,P2;unknown:P4".
            if (e.source == ModuleHistory::Source::PartlyConfirmed)
                source += u':' + e.confirmed.join(u',');
            if (!e.unknown.isEmpty())
                source += u";unknown:"_s + e.unknown.join(u',');
            // Six columns in a fixed order, none left empty, so a script can split on tabs. Time
            // is local and to the second here, whereas JSON keeps the milliseconds.
            QStringList fields{
                e.id, e.time.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s), source, m.id,
                e.file.isEmpty() ? u"-"_s : (e.edited ? u"edited:"_s : u""_s) + e.file};
            //% "damaged: %1"
            fields << (e.damage.isEmpty() ? u"-"_s : qtTrId("cli_history_damaged").arg(e.damage));
            // Must run before the join: afterwards it would also alter the tabs that separate the
            // columns.
            for (QString& field : fields)
                field = visible_controls(field); // a tab among them too
            text += fields.join(u'\t').toUtf8() + '\n';
        }
        list.append(
            QJsonObject{{u"module"_s, m.id}, {u"folder"_s, m.folder}, {u"entries"_s, entries}});
    }
    // An empty history is a success either way: text mode says so on standard error, JSON mode
    // prints an empty array.
    if (!json_ && modules.isEmpty()) {
        //% "the module history is empty (%1)"
        CliTool::say(qtTrId("cli_history_empty").arg(QDir::toNativeSeparators(history_.root())));
        return CliTool::OK;
    }
    return CliTool::print(json_ ? QJsonDocument(list).toJson() : text) ? CliTool::OK
                                                                       : CliTool::TROUBLE;
}

// Finds the entry, reads it, drops the history's own lines and composes a fresh mapping file. Any
// failure returns before the output file is touched, except one in the write itself.
int CliHistory::show(const QString& entry, const QString& output) const {
    if (folder_missing())
        return CliTool::TROUBLE;
    const auto found = history_.find(entry);
    if (!found) {
        //% "no entry %1 in the history (kestavo-cli history lists them)"
        CliTool::say(qtTrId("cli_history_no_entry").arg(visible_controls(entry)));
        return CliTool::TROUBLE;
    }
    QString why;
    auto contents = ModuleHistory::read(*found, &why);
    if (!contents) {
        //% "the entry %1 is damaged: %2"
        CliTool::say(qtTrId("cli_history_entry_damaged")
                         .arg(visible_controls(found->id), visible_controls(why)));
        return CliTool::TROUBLE;
    }
    // The history's bookkeeping lines are taken out, so the result holds only the owner's comments
    // and names.
    contents->kept.removeIf(
        [](const MappingFile::KeptLine& k) { return ModuleHistory::is_history_line(k.text); });
    const bool to_terminal = output.isEmpty() || output == u"-"_s;
    if (to_terminal) {
        // A comment's escapes or reordering marks (planted in the history
        // folder, say) are shown, never acted on; the -o file keeps them as
        // they are.
        for (MappingFile::KeptLine& line : contents->kept)
            if (!line.name)
                line.text = visible_controls(line.text);
        // Names reach compose separately from the kept lines, so they need the same treatment;
        // name lines were passed over above.
        for (auto& [place, name] : contents->names)
            name = visible_controls(name);
    }
    // The date passed is today's, not the day the entry was kept.
    const QByteArray bytes = MappingFile::compose(contents->reports, cli_program(),
                                                  QDate::currentDate().toString(Qt::ISODate),
                                                  contents->kept, contents->names);
    if (to_terminal)
        return CliTool::print(bytes) ? CliTool::OK : CliTool::TROUBLE;
    QString error;
    if (!MappingFile::write(output, bytes, &error)) {
        CliTool::say(qtTrId("cli_write_failed").arg(output, error));
        return CliTool::TROUBLE;
    }
    //% "the entry %1 was written to %2"
    CliTool::say(qtTrId("cli_history_written").arg(visible_controls(found->id), output));
    return CliTool::OK;
}

} // namespace kestavo
