#include "cli_check.h"

#include "cli_tool.h"
#include "texts.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace kestavo {

using namespace Qt::StringLiterals;

CliCheck::CliCheck(bool json) : json_(json) {}

void CliCheck::warn_hidden(const QString& path, const QList<MappingFile::KeptLine>& kept,
                           QJsonArray* list, QByteArray* text) const {
    // A comment is kept as it is and never read, but a terminal or editor
    // showing the file would act on its escapes or reorder it: told, not
    // refused, so that the file still counts as sound.
    for (const MappingFile::KeptLine& line : kept) {
        const QList<uint> code_points = line.text.toUcs4();
        if (line.name || std::none_of(code_points.begin(), code_points.end(),
                                      [](uint c) { return hidden_character(c); }))
            continue;
        //% "warning: a comment holds hidden characters: %1"
        const QString warning = qtTrId("cli_check_hidden_comment").arg(line.text);
        if (list)
            list->append(QJsonObject{{u"file"_s, path}, {u"warning"_s, visible_controls(warning)}});
        else
            *text += visible_controls(path + u": "_s + warning).toUtf8() + '\n';
    }
}

int CliCheck::run(const QStringList& files) const {
    QJsonArray list;
    QByteArray text;
    bool problems = false;
    bool trouble = false; // a file that could not be read at all
    for (const QString& path : files) {
        const MappingFile::Contents contents = MappingFile::read(path);
        const MappingFile::Problem& p = contents.problem;
        if (p.kind == MappingFile::Problem::None) {
            warn_hidden(path, contents.kept, json_ ? &list : nullptr, &text);
            continue;
        }
        problems = true;
        trouble = trouble || p.kind == MappingFile::Problem::Unreadable ||
                  p.kind == MappingFile::Problem::NotRegular;
        // Every line's problem, up to the listed ones; then how many more.
        const QList<MappingFile::Problem> listed =
            contents.problems.isEmpty() ? QList{p} : contents.problems;
        for (const MappingFile::Problem& each : listed) {
            if (json_) {
                QJsonObject o{{u"file"_s, path}, {u"reason"_s, MappingFile::reason(each)}};
                if (each.line)
                    o.insert(u"line"_s, each.line);
                list.append(o);
            } else {
                text += CliTool::problem_line(path, each).toUtf8() + '\n';
            }
        }
        if (const int more = contents.problem_count - int(listed.size()); more > 0) {
            //% "%n more problem(s) not listed"
            const QString rest = qtTrId("cli_check_more_problems", more);
            if (json_)
                list.append(QJsonObject{{u"file"_s, path}, {u"more"_s, more}});
            else
                text += visible_controls(path + u": "_s + rest).toUtf8() + '\n';
        }
    }
    if (!CliTool::print(json_ ? QJsonDocument(list).toJson() : text) || trouble)
        return CliTool::TROUBLE;
    return problems ? CliTool::DIFFERENT : CliTool::OK;
}

} // namespace kestavo
