/*
 * Compares, cell by cell, the values the owner has with those the module is known to hold, and
 * marks the cells where a read-back differs from what was uploaded. A read-back starts with the
 * uploaded entries per tag, gathers reports until each of those tags has been seen, then yields
 * the differences and leaves marks behind. For one report, reported() has to run before
 * read_back_reported(), since it removes the tag's marks and would wipe new ones.
 */
#include "read_back_marks.h"

#include <algorithm>

namespace kestavo {

namespace {
bool differs(const CvEntry& a, const CvEntry& b, int field) {
    return fields::get(a, field) != fields::get(b, field);
}
} // namespace

int ReadBackMarks::reported(const QString& tag, const QList<CvEntry>& before,
                            const QList<CvEntry>& after) {
    // Values the owner had that the module did not hold, and that the report
    // now replaces by others.
    int unsent = 0;
    // Counted before the account takes the report, which replaces the held values this compares
    // with. A list of another length counts nothing, but the report is still recorded.
    if (before.size() == CV_COUNT && after.size() == CV_COUNT) {
        for (int cv = 0; cv < CV_COUNT; ++cv)
            for (int field = 0; field < fields::COUNT; ++field) {
                const auto known = account_.held_value(tag, cv, fields::Field(field));
                // Held 5, before 7, after 5 counts as one; held 7, before 7, after 5 does not, as
                // the module had that 7.
                const bool on_module = known && *known == fields::get(before[cv], field);
                if (!on_module && differs(before[cv], after[cv], field))
                    ++unsent;
            }
    }
    // An answer to an earlier upload no longer says what it holds.
    account_.reported(tag, after);
    for (int cv = 0; cv < CV_COUNT; ++cv)
        for (int field = 0; field < fields::COUNT; ++field)
            read_back_marks_.remove(mark_key(tag, cv, field));
    return unsent;
}

bool ReadBackMarks::unsent(const QString& tag, int cv, int field, const CvEntry* now) const {
    if (!now)
        return true;
    const auto known = account_.held_value(tag, cv, fields::Field(field));
    return !known || *known != fields::get(*now, field);
}

void ReadBackMarks::begin_read_back(const QHash<QString, QList<CvEntry>>& uploaded) {
    end_read_back();
    read_back_ = uploaded;
}

bool ReadBackMarks::end_read_back() {
    read_back_.clear();
    read_back_seen_.clear();
    const bool had_marks = !read_back_marks_.isEmpty();
    read_back_marks_.clear();
    return had_marks;
}

std::optional<ReadBackMarks::ReadBack> ReadBackMarks::read_back_reported(const QString& tag,
                                                                         const ConfigStore& store) {
    if (!read_back_.contains(tag))
        return std::nullopt;
    // A set, so a tag reported twice does not complete the read-back early.
    read_back_seen_.insert(tag);
    if (read_back_seen_.size() != read_back_.size())
        return std::nullopt;
    QList<CellChange> differences;
    QStringList tags = read_back_.keys();
    // QHash gives its keys in no fixed order; sorting keeps the differences in a stable one.
    std::sort(tags.begin(), tags.end());
    for (const QString& t : tags) {
        const QList<CvEntry>& uploaded = read_back_[t];
        const QList<CvEntry> held = store.entries(t);
        for (int cv = 0; cv < CV_COUNT && cv < uploaded.size() && cv < held.size(); ++cv)
            for (int field = 0; field < fields::COUNT; ++field)
                if (differs(uploaded[cv], held[cv], field)) {
                    const qint64 up = fields::get(uploaded[cv], field);
                    differences << CellChange{t, cv, field, up, fields::get(held[cv], field)};
                    // The mark keeps the uploaded value, and outlives the read-back cleared below.
                    read_back_marks_.insert(mark_key(t, cv, field), up);
                }
    }
    const int presets = int(read_back_.size());
    read_back_.clear();
    read_back_seen_.clear();
    return ReadBack{presets, differences};
}

std::optional<qint64> ReadBackMarks::read_back_mark(const QString& tag, int cv, int field) const {
    const auto it = read_back_marks_.constFind(mark_key(tag, cv, field));
    if (it == read_back_marks_.constEnd())
        return std::nullopt;
    return *it;
}

void ReadBackMarks::clear_mark(const QString& tag, int cv, int field) {
    read_back_marks_.remove(mark_key(tag, cv, field));
}

QString ReadBackMarks::mark_key(const QString& tag, int cv, int field) {
    // Tag "A", cv 2, field 1 gives "A/2/1".
    return tag + u'/' + QString::number(cv) + u'/' + QString::number(field);
}

} // namespace kestavo
