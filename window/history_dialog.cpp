#include "history_dialog.h"

#include "step_name.h"

#include "language.h"
#include "mapping_diff.h"
#include "mapping_model.h"
#include "texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

// A module holds no names: an entry read from it differs from the table
// only in values, and taking it leaves the table's names as they are.
QList<Difference> differences(const MappingFile::Mapping& table, const MappingFile::Mapping& kept) {
    QList<Difference> out = MappingDiff::compare(table, kept);
    if (kept.names.empty())
        out.removeIf([](const Difference& d) { return d.field == Difference::Name; });
    return out;
}

QString local_time(const QDateTime& time) {
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

HistoryDialog::HistoryDialog(const ModuleHistory& history, MappingModel& model,
                             const QString& module, QWidget* parent)
    : QDialog(parent), history_(history), model_(model) {
    setObjectName(u"history_dialog"_s);
    modules_label_ = new QLabel;
    modules_ = new QListWidget;
    modules_->setObjectName(u"history_modules"_s);
    modules_label_->setBuddy(modules_);
    entries_label_ = new QLabel;
    entries_label_->setWordWrap(true);
    entries_label_->setTextFormat(Qt::PlainText); // it names the module
    entries_ = new QTableWidget(0, 4);
    entries_->setObjectName(u"history_entries"_s);
    entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
    entries_->setSelectionMode(QAbstractItemView::SingleSelection);
    entries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entries_->setTabKeyNavigation(false);
    entries_->verticalHeader()->hide();
    entries_->horizontalHeader()->setStretchLastSection(true);
    // A long text is cut in its middle: a file's name stays in view.
    entries_->setTextElideMode(Qt::ElideMiddle);
    entries_label_->setBuddy(entries_);
    detail_ = new QLabel;
    detail_->setObjectName(u"history_detail"_s);
    detail_->setWordWrap(true);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* left = new QWidget;
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->addWidget(modules_label_);
    left_layout->addWidget(modules_, 1);
    auto* right = new QWidget;
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->addWidget(entries_label_);
    right_layout->addWidget(entries_, 1);
    right_layout->addWidget(detail_);
    auto* split = new QSplitter;
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    split->setSizes({180, 620});

    auto* buttons = new QHBoxLayout;
    open_btn_ = new QPushButton;
    open_btn_->setObjectName(u"history_open_btn"_s);
    compare_btn_ = new QPushButton;
    compare_btn_->setObjectName(u"history_compare_btn"_s);
    take_btn_ = new QPushButton;
    take_btn_->setObjectName(u"history_take_btn"_s);
    close_btn_ = new QPushButton;
    close_btn_->setObjectName(u"history_close_btn"_s);
    // Return (or a double click) on an entry compares it: that shows what
    // would change, and changes nothing. No button is the default, so that
    // Return does that once.
    for (QPushButton* b : {open_btn_, compare_btn_, take_btn_, close_btn_})
        b->setAutoDefault(false);
    for (QPushButton* b : {open_btn_, compare_btn_, take_btn_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close_btn_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    setTabOrder(modules_, entries_);
    setTabOrder(entries_, open_btn_);
    setTabOrder(open_btn_, compare_btn_);
    setTabOrder(compare_btn_, take_btn_);
    setTabOrder(take_btn_, close_btn_);

    connect(open_btn_, &QPushButton::clicked, this, &HistoryDialog::open_current);
    connect(compare_btn_, &QPushButton::clicked, this, &HistoryDialog::compare_current);
    connect(take_btn_, &QPushButton::clicked, this, &HistoryDialog::take_current);
    connect(close_btn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(modules_, &QListWidget::currentRowChanged, this, &HistoryDialog::show_module);
    connect(entries_, &QTableWidget::currentCellChanged, this, &HistoryDialog::update_buttons);
    connect(entries_, &QTableWidget::activated, this, [this] {
        if (compare_btn_->isEnabled())
            compare_current();
    });

    set_texts();
    work_ = new QTimer(this);
    work_->setInterval(0);
    connect(work_, &QTimer::timeout, this, &HistoryDialog::work);
    wanted_module_ = module;
    reload();
    // As large as it is meant to be where the screen allows, else the screen.
    const QRect area = (parent ? parent->screen() : screen())->availableGeometry();
    resize(std::min(820, area.width() * 9 / 10), std::min(460, area.height() * 9 / 10));
    // The table changes under the view (a module's report, a take): the
    // comparison follows, once for a burst of changes.
    refresh_timer_ = new QTimer(this);
    refresh_timer_->setSingleShot(true);
    refresh_timer_->setInterval(150);
    connect(refresh_timer_, &QTimer::timeout, this, &HistoryDialog::refresh);
    MappingDocument* document = &model_.document();
    connect(document, &MappingDocument::cells_changed, refresh_timer_, qOverload<>(&QTimer::start));
    connect(document, &MappingDocument::reset_done, refresh_timer_, qOverload<>(&QTimer::start));
    connect(document, &MappingDocument::rows_inserted, refresh_timer_, qOverload<>(&QTimer::start));
    connect(document, &MappingDocument::rows_removed, refresh_timer_, qOverload<>(&QTimer::start));
    entries_->setFocus();
}

QString HistoryDialog::entry_title(const ModuleHistory::Entry& entry) {
    return entry.module + u' ' + local_time(entry.time);
}

const ModuleHistory::Entry* HistoryDialog::current_entry() const {
    const int m = modules_->currentRow();
    const int e = entries_->currentRow();
    if (m < 0 || m >= modules_list_.size() || e < 0 || e >= modules_list_[m].entries.size())
        return nullptr;
    return &modules_list_[m].entries[e];
}

HistoryDialog::~HistoryDialog() {
    // Not waited for: the thread reads the module it is on (any size) with
    // its own copy of the history, then stops, and its result is dropped.
    // The program waits for it when it quits.
    if (stop_)
        *stop_ = true;
}

void HistoryDialog::reload() {
    if (!listing_) {
        if (const auto* item = modules_->currentItem())
            wanted_module_ = item->text();
        if (const ModuleHistory::Entry* e = current_entry())
            wanted_entry_ = e->id;
    }
    listing_ = true;
    if (stop_)
        *stop_ = true; // a listing still running is no longer wanted
    stop_ = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++generation_;
    auto read = std::make_shared<QList<ModuleHistory::Module>>();
    // The thread has its own copy of the history (its folder's name) and
    // shares nothing with the view but the result and the stop.
    lister_ = QThread::create([history = history_, stop = stop_, read] {
        for (const QString& folder : history.folders()) {
            if (*stop)
                return;
            if (ModuleHistory::Module m = history.module_in(folder); !m.entries.isEmpty())
                read->append(std::move(m));
        }
    });
    connect(lister_, &QThread::finished, lister_, &QObject::deleteLater);
    // Once, for every view: a quitting program waits for a listing still
    // running (the module it is on), never a closing view.
    static QList<QPointer<QThread>> listers;
    static const QMetaObject::Connection on_quit =
        connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
            for (const QPointer<QThread>& t : std::as_const(listers))
                if (t)
                    t->wait();
        });
    listers.removeAll(nullptr);
    listers << lister_;
    connect(lister_, &QThread::finished, this, [this, generation, read] {
        if (generation == generation_)
            listed(std::move(*read));
    });
    //% "Reading the module history…"
    entries_label_->setText(qtTrId("history_reading"));
    lister_->start();
}

bool HistoryDialog::loading() const {
    return listing_ || work_->isActive();
}

void HistoryDialog::work() {
    QElapsedTimer slice;
    slice.start();
    while (compared_ < differences_.size() && slice.elapsed() < SLICE_MS)
        compare_entry(compared_++);
    if (compared_ >= differences_.size()) {
        work_->stop();
        fit_columns();
        update_buttons();
    }
}

void HistoryDialog::listed(QList<ModuleHistory::Module> modules) {
    listing_ = false;
    std::stable_sort(modules.begin(), modules.end(), ModuleHistory::newer_first);
    modules_list_ = std::move(modules);
    const QSignalBlocker block(modules_);
    modules_->clear();
    int chosen = 0;
    for (int i = 0; i < modules_list_.size(); ++i) {
        modules_->addItem(modules_list_[i].id);
        if (modules_list_[i].id == wanted_module_)
            chosen = i;
    }
    if (!modules_list_.isEmpty())
        modules_->setCurrentRow(chosen);
    show_module(modules_list_.isEmpty() ? -1 : chosen);
    const int m = modules_->currentRow();
    for (int i = 0; m >= 0 && i < modules_list_[m].entries.size(); ++i)
        if (modules_list_[m].entries[i].id == wanted_entry_)
            entries_->setCurrentCell(i, 0);
    if (modules_list_.isEmpty())
        close_btn_->setFocus();
}

void HistoryDialog::show_module(int row) {
    entries_->setRowCount(0);
    differences_.clear();
    if (row < 0 || row >= modules_list_.size()) {
        //% "No module has been read yet. Connect a module and hold its button: every set of presets it sends, and every upload it confirms, is kept here."
        entries_label_->setText(qtTrId("history_empty"));
        if (const QString why = history_.unwritable(); !why.isEmpty())
            //% "Nothing can be kept in the module history: {reason}."
            entries_label_->setText(
                fill_placeholders(qtTrId("history_empty_unwritable"), {{u"reason"_s, why}}));
        update_buttons();
        return;
    }
    const ModuleHistory::Module& m = modules_list_[row];
    //% "Entries of {module}, the newest first: {count}"
    entries_label_->setText(
        fill_placeholders(qtTrId("history_entries_label"),
                          {{u"module"_s, m.id}, {u"count"_s, QString::number(m.entries.size())}}));
    compared_with_ = model_.mapping();
    compared_ = 0;
    entries_->setRowCount(int(m.entries.size()));
    //% "comparing…"
    const QString comparing = qtTrId("history_comparing");
    for (int r = 0; r < m.entries.size(); ++r) {
        const ModuleHistory::Entry& e = m.entries[r];
        differences_ << -2; // compared between events, a few at a time
        const QString cells[] = {local_time(e.time), ModuleHistory::source_text(e), comparing,
                                 ModuleHistory::origin_text(e)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            entries_->setItem(r, c, item);
        }
    }
    if (!m.entries.isEmpty())
        entries_->setCurrentCell(0, 0);
    fit_columns();
    update_buttons();
    work_->start();
}

void HistoryDialog::compare_entry(int r) {
    const int row = modules_->currentRow();
    if (row < 0 || row >= modules_list_.size() || r >= modules_list_[row].entries.size())
        return;
    const ModuleHistory::Entry& e = modules_list_[row].entries[r];
    QString compared;
    int count = -1;
    QString why = e.damage;
    if (why.isEmpty() && e.size > ModuleHistory::MAX_ENTRY_BYTES)
        //% "{size} bytes, larger than an entry of the history can be"
        why = fill_placeholders(qtTrId("history_entry_too_large"),
                                {{u"size"_s, QString::number(e.size)}});
    std::optional<MappingFile::Contents> contents;
    if (why.isEmpty())
        contents = ModuleHistory::read(e, &why);
    if (contents) {
        count = int(differences(compared_with_, with_table(e, *contents)).size());
        //% "differences from the table: {count}"
        compared =
            fill_placeholders(qtTrId("history_differs"), {{u"count"_s, QString::number(count)}});
        if (count == 0 && e.unknown.isEmpty())
            //% "equal to the table"
            compared = qtTrId("history_equal");
        // An entry that does not know some presets is never equal to a
        // whole table: it says which it does not know.
        if (!e.unknown.isEmpty())
            compared =
                (count == 0
                     //% "equal to the table where it knows the values"
                     ? qtTrId("history_equal_known")
                     : compared) +
                //% "; not known: {presets}"
                fill_placeholders(qtTrId("history_not_known"),
                                  {{u"presets"_s, e.unknown.join(qtTrId("list_separator"))}});
    } else {
        //% "damaged: {reason}"
        compared =
            fill_placeholders(qtTrId("history_damaged"), {{u"reason"_s, visible_controls(why)}});
    }
    differences_[r] = count;
    const QString file = ModuleHistory::origin_text(e);
    const QString cells[] = {local_time(e.time), ModuleHistory::source_text(e), compared, file};
    // A screen reader reads the whole entry on any of its cells.
    QString spoken = cells[0] + u", "_s + cells[1] + u", "_s + cells[2];
    if (!file.isEmpty())
        spoken += u", "_s + file;
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* item = entries_->item(r, c);
        item->setText(cells[c]);
        item->setData(Qt::AccessibleTextRole, c == 0 ? spoken : cells[c]);
        item->setData(Qt::AccessibleDescriptionRole, spoken);
        item->setToolTip(cells[c]);
        if (count < 0)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    if (r == entries_->currentRow())
        update_buttons();
}

void HistoryDialog::fit_columns() {
    // Every column in view, whatever the language: the time as it is, the
    // source and the comparison each up to a share of what is left, the file
    // the rest. A longer text is cut with "…" and shown whole in its tooltip
    // and to screen readers.
    entries_->resizeColumnToContents(0);
    const int room = entries_->viewport()->width() - entries_->columnWidth(0);
    const int share = std::max(80, (room - 120) / 2);
    for (int c = 1; c <= 2; ++c) {
        entries_->resizeColumnToContents(c);
        entries_->setColumnWidth(c, std::min(entries_->columnWidth(c), share));
    }
}

void HistoryDialog::update_buttons() {
    const ModuleHistory::Entry* e = current_entry();
    const int row = entries_->currentRow();
    // The entry the owner is on is compared at once (one file: well under a
    // millisecond), so that its buttons are right; the rest follow.
    if (e && row < differences_.size() && differences_[row] == -2) {
        compare_entry(row);
        return; // which comes back here
    }
    const bool usable = e && row < differences_.size() && differences_[row] >= 0; // compared
    open_btn_->setEnabled(usable);
    compare_btn_->setEnabled(usable);
    take_btn_->setEnabled(usable && differences_[row] > 0);
    if (!e) {
        detail_->clear();
        return;
    }
    //% "Entry {entry}: {file}"
    detail_->setText(
        fill_placeholders(qtTrId("history_detail"),
                          {{u"entry"_s, visible_controls(e->id)},
                           {u"file"_s, visible_controls(QDir::toNativeSeparators(e->path))}}));
}

MappingFile::Mapping HistoryDialog::with_table(const ModuleHistory::Entry& e,
                                               const MappingFile::Contents& contents) const {
    // A preset the entry does not know (old or new after an unanswered
    // frame) is neither compared nor taken: the table keeps its own.
    MappingFile::Mapping m = MappingFile::mapping_of(contents);
    const MappingFile::Mapping table = model_.mapping();
    for (const QString& tag : e.unknown) {
        const std::int64_t n = tag_number(tag).value_or(0);
        if (const auto it = table.presets.find(n); it != table.presets.end() && !m.presets.count(n))
            m.presets[n] = it->second;
    }
    return m;
}

std::optional<MappingFile::Contents> HistoryDialog::current_contents() {
    const ModuleHistory::Entry* e = current_entry();
    if (!e)
        return std::nullopt;
    QString why;
    auto contents = ModuleHistory::read(*e, &why);
    if (!contents) {
        //% "The history entry {entry} is damaged and cannot be used: {reason}"
        emit note(fill_placeholders(qtTrId("history_entry_damaged_log"),
                                    {{u"entry"_s, visible_controls(e->id)},
                                     {u"reason"_s, visible_controls(why)}}),
                  true);
        reload();
        return std::nullopt;
    }
    // The history's own head lines stay in the history.
    contents->kept.removeIf(
        [](const MappingFile::KeptLine& k) { return ModuleHistory::is_history_line(k.text); });
    return contents;
}

void HistoryDialog::open_current() {
    const ModuleHistory::Entry* e = current_entry();
    if (const auto contents = current_contents();
        contents && opener_ && opener_(*contents, entry_title(*e)))
        accept();
}

void HistoryDialog::compare_current() {
    const ModuleHistory::Entry* e = current_entry();
    if (const auto contents = current_contents())
        emit compare_requested(with_table(*e, *contents), entry_title(*e), e->unknown);
    refresh(); // the comparison may have taken values into the table
}

void HistoryDialog::refresh() {
    refresh_timer_->stop(); // compared now: a change that asked for it is in
    const int row = entries_->currentRow();
    show_module(modules_->currentRow());
    if (row >= 0 && row < entries_->rowCount())
        entries_->setCurrentCell(row, 0);
}

void HistoryDialog::take_current() {
    const ModuleHistory::Entry* e = current_entry();
    const auto contents = current_contents();
    if (!contents)
        return;
    const QString title = entry_title(*e);
    const MappingFile::Mapping kept = with_table(*e, *contents);
    MappingDocument& document = model_.document();
    const MappingDiff::Take plan =
        MappingDiff::plan_take(document, differences(model_.mapping(), kept), kept, true);
    const int count = plan.edit.count();
    if (document.commit(plan.edit,
                        StepName(QT_TRID_NOOP("op_take_file"), {{u"file"_s, title}}).encoded(),
                        false))
        emit taken(count, title);
    if (!e->unknown.isEmpty())
        //% "{entry} does not know the values of {presets}: the table keeps its own there"
        emit note(fill_placeholders(qtTrId("history_take_unknown_log"),
                                    {{u"entry"_s, title},
                                     {u"presets"_s, e->unknown.join(qtTrId("list_separator"))}}),
                  false);
    refresh();
}

void HistoryDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fit_columns();
}

void HistoryDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        set_texts();
    QDialog::changeEvent(event);
}

void HistoryDialog::set_texts() {
    //% "Module History"
    setWindowTitle(qtTrId("history_title"));
    //% "&Modules:"
    modules_label_->setText(qtTrId("history_modules"));
    //% "Modules seen"
    modules_->setAccessibleName(qtTrId("history_modules_name"));
    //% "History entries"
    entries_->setAccessibleName(qtTrId("history_entries_name"));
    entries_->setHorizontalHeaderLabels({
        //% "Kept"
        qtTrId("history_col_time"),
        //% "Where from"
        qtTrId("history_col_source"),
        //% "Against the table"
        qtTrId("history_col_compare"),
        //% "File"
        qtTrId("history_col_file"),
    });
    //% "&Open as New Mapping"
    open_btn_->setText(qtTrId("history_open"));
    //% "&Compare…"
    compare_btn_->setText(qtTrId("history_compare"));
    //% "&Take into Table"
    take_btn_->setText(qtTrId("history_take"));
    //% "Close"
    close_btn_->setText(qtTrId("compare_close"));
    if (isVisible() || modules_->count() > 0)
        show_module(modules_->currentRow());
}

} // namespace kestavo
