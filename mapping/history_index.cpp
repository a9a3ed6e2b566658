/*
 * Writes and reads a tab-separated index: a head line with the magic text and the module, then one
 * line per entry. Free text goes through encode() on the way out and decode() on the way in, so
 * the splits at tabs and line breaks in read() find only real separators. The order of the fields
 * in write() and the positions used in read() must change together.
 */
#include "history_index.h"

#include "safe_file.h"

#include <QFile>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView NAME("index.tsv");
constexpr char MAGIC[] = "kestavo-history 1";
constexpr qint64 MAX_BYTES = 4 << 20;
// An index of an earlier version has the first nine fields only.
constexpr int FIELDS = 11;
constexpr int FIELDS_BEFORE = 9;

} // namespace

QByteArray HistoryIndex::encode(const QString& text) {
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // The cast to unsigned matters: with a signed char, the UTF-8 bytes from 0x80 up would be
        // negative and pass for controls. '%' is escaped too, so that decode() restores the text
        // exactly: a tab becomes "%09" and "5%" becomes "5%25".
        if (b < 0x20 || b == 0x7f || b == '%')
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

QString HistoryIndex::decode(const QByteArray& bytes) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

HistoryIndex::Contents HistoryIndex::read(const QString& dir) {
    Contents out;
    QFile file;
    QString error;
    if (SafeFile::open_for_reading(file, dir + u'/' + NAME, &error) != SafeFile::Opened::Ok ||
        file.size() > MAX_BYTES)
        return out;
    const QList<QByteArray> lines = file.read(MAX_BYTES).split('\n');
    const QList<QByteArray> head = lines.value(0).split('\t');
    if (head.size() != 2 || head[0] != MAGIC)
        return out;
    // Set once the head line fits; a rejected line below clears it again, while the good lines are
    // still kept.
    out.whole = true;
    out.module = decode(head[1]);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The line break that ends the last entry leaves an empty piece after the split, which is
        // no damage.
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> f = lines[i].split('\t');
        // value(4) gives an empty array on a short line, so this lookup may come before the size
        // test. The direct f[0] below is reached only once the size is known to fit.
        const auto source = ModuleHistory::source_of(QString::fromUtf8(f.value(4)));
        if ((f.size() != FIELDS && f.size() != FIELDS_BEFORE) || !source ||
            !ModuleHistory::is_entry_name(decode(f[0]))) {
            out.whole = false; // a damaged line: that entry's file is read instead
            continue;
        }
        ModuleHistory::Entry e;
        e.size = f[1].toLongLong();
        e.modified = f[2].toLongLong();
        e.time = QDateTime::fromMSecsSinceEpoch(f[3].toLongLong(), Qt::UTC);
        e.source = *source;
        e.set = QByteArray::fromHex(f[5]);
        e.confirmed = decode(f[6]).split(u',', Qt::SkipEmptyParts);
        e.file = decode(f[7]);
        e.damage = decode(f[8]);
        // A line of nine fields leaves unknown and edited at the defaults of the entry.
        if (f.size() == FIELDS) {
            e.unknown = decode(f[9]).split(u',', Qt::SkipEmptyParts);
            e.edited = f[10] == "1";
        }
        out.entries.insert(decode(f[0]), e);
    }
    return out;
}

bool HistoryIndex::write(const QString& dir, const QString& module,
                         const QList<ModuleHistory::Entry>& entries, QString* error) {
    QByteArray bytes = QByteArray(MAGIC) + '\t' + encode(module) + '\n';
    for (const ModuleHistory::Entry& e : entries) {
        // Only the part of the id after its last '/' is written; read() uses it as the key of the
        // entry.
        const QList<QByteArray> fields{encode(e.id.section(u'/', -1)),
                                       QByteArray::number(e.size),
                                       QByteArray::number(e.modified),
                                       QByteArray::number(e.time.toMSecsSinceEpoch()),
                                       ModuleHistory::source_key(e.source).toUtf8(),
                                       e.set.toHex(),
                                       encode(e.confirmed.join(u',')),
                                       encode(e.file),
                                       encode(e.damage),
                                       encode(e.unknown.join(u',')),
                                       e.edited ? "1" : "0"};
        bytes += fields.join('\t') + '\n';
    }
    return SafeFile::write_own(
        dir + u'/' + NAME, SafeFile::Own::Replace,
        [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); }, error, false);
}

} // namespace kestavo
