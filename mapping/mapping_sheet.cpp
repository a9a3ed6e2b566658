#include "mapping_sheet.h"

#include "midi_names.h"
#include "safe_file.h"
#include "texts.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

QString csv_field(const QString& given) {
    // A spreadsheet takes a cell that begins with one of these for a formula
    // (=HYPERLINK(...), =cmd|...): a quote in front makes it text.
    QString text = given;
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
}

QString name_of(const MappingFile::Mapping& m, std::int64_t preset, int cv) {
    const auto it = m.names.find({preset, cv});
    return it == m.names.end() ? QString() : it->second;
}

} // namespace

MappingSheet::MappingSheet(MappingFile::Mapping mapping, QString title)
    : mapping_(std::move(mapping)), title_(std::move(title)) {}

QString MappingSheet::html() const {
    return html_sized(9);
}

QString MappingSheet::html_sized(double points) const {
    QString h;
    h += u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"_s;
    //% "Kestavo mapping sheet"
    const QString heading = qtTrId("sheet_title");
    h += heading.toHtmlEscaped() + u"</title>\n<style>body{font-family:sans-serif;font-size:"_s +
         QString::number(points) +
         u"pt}table{border-collapse:collapse;width:100%}"
         u"th,td{border:1px solid #888;padding:1px 3px;text-align:left}"
         u"th.preset{background:#ddd}</style></head><body>\n"_s;
    h += u"<h2>"_s + heading.toHtmlEscaped() + u"</h2>\n<p>"_s;
    if (!title_.isEmpty()) // a file's name: its hidden characters shown
        h += visible_controls(title_).toHtmlEscaped() + u" — "_s;
    h += QDate::currentDate().toString(Qt::ISODate) + u"</p>\n"_s;
    h += u"<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" width=\"100%\">\n<tr>"_s;
    const QString headings[] = {
        //% "Input"
        qtTrId("sheet_input"),
        //% "Name"
        qtTrId("sheet_name"),
        //% "Channel"
        qtTrId("sheet_channel"),
        //% "Type"
        qtTrId("sheet_type"),
        //% "Parameter"
        qtTrId("sheet_param"),
        //% "Meaning"
        qtTrId("sheet_meaning"),
    };
    static const int WIDTHS[] = {6, 38, 8, 18, 9, 21}; // per cent of the page
    for (int i = 0; i < 6; ++i)
        h += u"<th width=\"%1%\">"_s.arg(WIDTHS[i]) + headings[i].toHtmlEscaped() + u"</th>"_s;
    h += u"</tr>\n"_s;
    for (std::int64_t preset = MappingFile::FIRST_PRESET; preset <= MappingFile::LAST_PRESET;
         ++preset) {
        const auto it = mapping_.presets.find(preset);
        const QString preset_name = name_of(mapping_, preset, 0);
        h += u"<tr><th class=\"preset\" colspan=\"6\" bgcolor=\"#dddddd\">P"_s +
             QString::number(preset);
        if (!preset_name.isEmpty())
            h += u" — "_s + preset_name.toHtmlEscaped();
        if (it == mapping_.presets.end())
            //% "(empty)"
            h += u" "_s + qtTrId("sheet_empty").toHtmlEscaped();
        h += u"</th></tr>\n"_s;
        if (it == mapping_.presets.end())
            continue;
        for (int cv = 1; cv <= CV_COUNT && cv <= it->second.size(); ++cv) {
            const CvEntry& e = it->second[cv - 1];
            h += u"<tr><td>CV"_s + QString::number(cv) + u"</td><td>"_s +
                 name_of(mapping_, preset, cv).toHtmlEscaped() + u"</td><td>"_s +
                 QString::number(e.midi_ch) + u"</td><td>"_s +
                 msg_type_name(e.msg_type).toHtmlEscaped() + u"</td><td>"_s +
                 QString::number(e.param) + u"</td><td>"_s +
                 midi_meaning_short(e.msg_type, e.param).toHtmlEscaped() + u"</td></tr>\n"_s;
        }
    }
    h += u"</table>\n</body></html>\n"_s;
    return h;
}

QString MappingSheet::csv() const {
    QString out = u"preset,cv,preset_name,cv_name,midi_ch,msg_type,param,meaning\n"_s;
    for (const auto& [preset, entries] : mapping_.presets)
        for (int cv = 1; cv <= CV_COUNT && cv <= entries.size(); ++cv) {
            const CvEntry& e = entries[cv - 1];
            const QStringList fields{
                preset_tag(preset),           u"CV"_s + QString::number(cv),
                name_of(mapping_, preset, 0), name_of(mapping_, preset, cv),
                QString::number(e.midi_ch),   msg_type_name(e.msg_type),
                QString::number(e.param),     midi_meaning_short(e.msg_type, e.param)};
            QStringList quoted;
            for (const QString& f : fields)
                quoted << csv_field(f);
            out += quoted.join(u',') + u'\n';
        }
    return out;
}

void MappingSheet::print(QPagedPaintDevice* device) const {
    // Laid out for the device itself, on its page less the page layout's
    // margins: without a page size, QTextDocument::print() would add 2 cm
    // margins of its own and spill long names onto more pages.
    QTextDocument document;
    document.documentLayout()->setPaintDevice(device);
    QFont font = document.defaultFont();
    font.setPointSizeF(7.5);
    document.setDefaultFont(font);
    // Lines break between words only: a heading such as "Parameter" never
    // breaks inside itself, its column takes the word's width instead.
    QTextOption words = document.defaultTextOption();
    words.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(words);
    document.setDocumentMargin(0);
    // Small enough that 32 inputs with names of 40 wide (CJK) characters,
    // wrapped once, fit one A4 page.
    document.setHtml(html_sized(7));
    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    document.setPageSize(page.size());
    document.print(device);
}

MappingSheet::Format MappingSheet::format_of(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf"_s)
        return Format::Pdf;
    if (suffix == u"html"_s || suffix == u"htm"_s)
        return Format::Html;
    if (suffix == u"csv"_s)
        return Format::Csv;
    return Format::Unknown;
}

bool MappingSheet::write(const QString& path, QString* error) const {
    switch (format_of(path)) {
    case Format::Html:
        return MappingFile::write(path, html().toUtf8(), error);
    case Format::Csv:
        return MappingFile::write(path, csv().toUtf8(), error);
    case Format::Unknown:
        //% "the file name must end in .pdf, .html or .csv"
        *error = qtTrId("sheet_unknown_format");
        return false;
    case Format::Pdf:
        break;
    }
    return SafeFile::write(
        path,
        [&](QIODevice& file) {
            QPdfWriter pdf(&file);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setResolution(300);
            //% "Kestavo mapping sheet"
            pdf.setTitle(qtTrId("sheet_title"));
            pdf.setCreator(u"kestavo"_s);
            print(&pdf);
            return true;
        },
        error);
}

} // namespace kestavo
