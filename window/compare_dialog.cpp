#include "compare_dialog.h"

#include "step_name.h"
#include "texts.h"

#include "language.h"
#include "mapping_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

int column_of(Difference::Field field) {
    return field == Difference::Name ? MappingModel::COL_NAME : fields::column_of(field);
}

QString place_of(const Difference& d) {
    return place_text(d.preset, d.cv);
}

} // namespace

CompareDialog::CompareDialog(MappingModel* model, MappingFile::Mapping a, MappingFile::Mapping b,
                             const QString& a_title, const QString& b_title, QWidget* parent)
    : QDialog(parent), model_(model), a_(std::move(a)), b_(std::move(b)),
      a_title_(visible_controls(a_title)), b_title_(visible_controls(b_title)) {
    setObjectName(u"compare_dialog"_s);
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel;
    summary_->setObjectName(u"compare_summary"_s);
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText); // it names files, whatever they are called
    list_ = new QTableWidget(0, 4);
    list_->setObjectName(u"compare_list"_s);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    summary_->setBuddy(list_);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    take_btn_ = new QPushButton;
    take_btn_->setObjectName(u"take_btn"_s);
    take_preset_btn_ = new QPushButton;
    take_preset_btn_->setObjectName(u"take_preset_btn"_s);
    take_all_btn_ = new QPushButton;
    take_all_btn_->setObjectName(u"take_all_btn"_s);
    close_btn_ = new QPushButton;
    close_btn_->setObjectName(u"close_btn"_s);
    // No button is the default: Return on a line takes that line, and the
    // dialog stays open for the next one.
    close_btn_->setAutoDefault(false);
    for (QPushButton* b : {take_btn_, take_preset_btn_, take_all_btn_}) {
        b->setAutoDefault(false);
        b->setVisible(model_ != nullptr); // two files: nothing to take into
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(close_btn_);
    layout->addLayout(buttons);
    connect(take_btn_, &QPushButton::clicked, this, &CompareDialog::take_selected);
    connect(take_preset_btn_, &QPushButton::clicked, this, &CompareDialog::take_presets);
    connect(take_all_btn_, &QPushButton::clicked, this, &CompareDialog::take_all);
    connect(close_btn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool any = !list_->selectionModel()->selectedRows().isEmpty();
        take_btn_->setEnabled(any);
        take_preset_btn_->setEnabled(any);
    });
    list_->installEventFilter(this);
    set_texts();
    refresh();
    resize(640, 420);
    list_->setFocus();
}

bool CompareDialog::eventFilter(QObject* watched, QEvent* event) {
    // Return on a line takes it; the view stays open for the next one.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (model_)
                take_selected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CompareDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        set_texts();
    QDialog::changeEvent(event);
}

void CompareDialog::set_texts() {
    //% "Compare mappings"
    setWindowTitle(qtTrId("compare_title"));
    //% "&Take the file's value"
    take_btn_->setText(qtTrId("compare_take"));
    //% "Take the file's &preset"
    take_preset_btn_->setText(qtTrId("compare_take_preset"));
    //% "Take the &whole file"
    take_all_btn_->setText(qtTrId("compare_take_all"));
    //% "Close"
    close_btn_->setText(qtTrId("compare_close"));
    list_->setHorizontalHeaderLabels({
        //% "Where"
        qtTrId("compare_where"),
        //% "Field"
        qtTrId("compare_field"),
        a_title_,
        b_title_,
    });
    //% "Differences"
    list_->setAccessibleName(qtTrId("compare_list_name"));
    refresh();
}

void CompareDialog::set_not_known(const QStringList& presets) {
    not_known_ = presets;
    refresh();
}

void CompareDialog::refresh() {
    if (model_)
        a_ = model_->mapping(); // the table as it is now
    differences_ = MappingDiff::compare(a_, b_);
    const int current = list_->currentRow();
    list_->setRowCount(int(differences_.size()));
    //% "name"
    const QString name_field = qtTrId("compare_name_field");
    for (int r = 0; r < differences_.size(); ++r) {
        const Difference& d = differences_[r];
        const QString cells[] = {
            place_of(d), d.field == Difference::Name ? name_field : column_text(column_of(d.field)),
            MappingDiff::side_text(d, false), MappingDiff::side_text(d, true)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            list_->setItem(r, c, item);
        }
    }
    // The last column keeps the rest of the width: only the others take
    // their contents' width (sizing it too would undo the stretch).
    for (int c = 0; c + 1 < list_->columnCount(); ++c)
        list_->resizeColumnToContents(c);
    QString summary;
    if (differences_.isEmpty() && not_known_.isEmpty()) {
        //% "The mappings are equal."
        summary = qtTrId("compare_equal");
    } else if (differences_.isEmpty()) {
        //% "The mappings are equal where {b} knows the values."
        summary = fill_placeholders(qtTrId("compare_equal_known"), {{u"b"_s, b_title_}});
    } else {
        //% "Differences between {a} and {b}: {count}"
        summary = fill_placeholders(qtTrId("compare_count"),
                                    {{u"count"_s, QString::number(differences_.size())},
                                     {u"a"_s, a_title_},
                                     {u"b"_s, b_title_}});
        list_->setCurrentCell(std::clamp(current, 0, int(differences_.size()) - 1), 0);
    }
    if (!not_known_.isEmpty())
        //% "{b} does not know {presets}: they are not compared, and a take leaves the table's own."
        summary +=
            u'\n' + fill_placeholders(qtTrId("compare_not_known"),
                                      {{u"b"_s, b_title_},
                                       {u"presets"_s, not_known_.join(qtTrId("list_separator"))}});
    summary_->setText(summary);
    take_all_btn_->setEnabled(!differences_.isEmpty());
    take_btn_->setEnabled(!list_->selectionModel()->selectedRows().isEmpty());
    take_preset_btn_->setEnabled(take_btn_->isEnabled());
}

QList<Difference> CompareDialog::selected() const {
    QList<Difference> out;
    for (const QModelIndex& i : list_->selectionModel()->selectedRows())
        if (i.row() < differences_.size())
            out << differences_[i.row()];
    return out;
}

void CompareDialog::take_selected() {
    take(selected(), false);
}

void CompareDialog::take_presets() {
    std::set<std::int64_t> presets;
    for (const Difference& d : selected())
        presets.insert(d.preset);
    QList<Difference> wanted;
    for (const Difference& d : differences_)
        if (presets.contains(d.preset))
            wanted << d;
    take(wanted, true);
}

void CompareDialog::take_all() {
    take(differences_, true);
}

void CompareDialog::take(const QList<Difference>& wanted, bool whole_presets) {
    if (!model_)
        return;
    MappingDocument& document = model_->document();
    const MappingDiff::Take plan = MappingDiff::plan_take(document, wanted, b_, whole_presets);
    if (plan.skipped > 0)
        //% "A line where one side has no such preset is not taken alone: \"Take the file's preset\" loads or empties its preset"
        emit note(qtTrId("compare_take_absent_log"));
    //% "{presets}: {file} has no such presets. Taking them empties them in the table. Go on?"
    if (!plan.emptied.isEmpty() && confirm_ &&
        !confirm_(fill_placeholders(
            qtTrId("compare_empty_question"),
            //% ", "
            {{u"presets"_s, plan.emptied.join(qtTrId("list_separator"))}, {u"file"_s, b_title_}})))
        return;
    const MappingEdit& edit = plan.edit;
    const int count = edit.count();
    //% "take from {file}"
    const QString text = StepName(QT_TRID_NOOP("op_take_file"), {{u"file"_s, b_title_}}).encoded();
    if (!document.commit(edit, text, false))
        return;
    emit taken(count, b_title_);
    refresh();
}

} // namespace kestavo
