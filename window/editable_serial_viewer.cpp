#include "editable_serial_viewer.h"

#include "cell_editor_delegate.h"
#include "connecting_dialog.h"
#include "fonts.h"
#include "port_list.h"
#include "text_catalogue.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

constexpr int POLL_INTERVAL_MS = 100;
constexpr int BASE_COLUMN_WIDTHS[4] = {180, 100, 150, 80};

// Puts a frame inside a margin of its own.
QWidget* with_margins(QWidget* inner, int left, int top, int right, int bottom) {
    auto* outer = new QWidget;
    auto* layout = new QVBoxLayout(outer);
    layout->setContentsMargins(left, top, right, bottom);
    layout->addWidget(inner);
    return outer;
}

} // namespace

EditableSerialViewer::EditableSerialViewer(ViewerOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    if (options_.dialogs) {
        dialogs_ = options_.dialogs;
    } else {
        own_dialogs_ = std::make_unique<MessageBoxDialogs>();
        dialogs_ = own_dialogs_.get();
    }
    queue_ = options_.queue ? options_.queue : &DATA_QUEUE;

    // 1. language, title, size
    current_lang_ = LANG_ZH;
    setWindowTitle(tr_text(u"window_title"_s));
    resize(960, 720);

    // 2. no connection, no editor (the members start empty)

    // 3. the three frames
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_control_bar();
    build_table_frame();
    build_log_frame();
    column->addWidget(with_margins(control_frame, 10, 5, 10, 5), 0);
    column->addWidget(with_margins(table_frame, 10, 10, 10, 10), 1);
    column->addWidget(with_margins(log_frame, 10, 5, 10, 5), 0);
    setCentralWidget(central);
    set_texts();

    setTabOrder(lang_combo, port_combo);
    setTabOrder(port_combo, refresh_btn);
    setTabOrder(refresh_btn, serial_btn);
    setTabOrder(serial_btn, upload_btn);
    setTabOrder(upload_btn, help_btn);
    setTabOrder(help_btn, table);

    // 4. presses on the table go to the cell editors first
    table->viewport()->installEventFilter(this);
    table->installEventFilter(this);

    // 5. the port list
    refresh_serial_ports();

    // 6. the inbound poll
    poll_timer_ = new QTimer(this);
    poll_timer_->setSingleShot(true);
    poll_timer_->setInterval(POLL_INTERVAL_MS);
    connect(poll_timer_, &QTimer::timeout, this, &EditableSerialViewer::check_data_queue);
    check_data_queue();

    tip_timer_ = new QTimer(this);
    tip_timer_->setSingleShot(true);
    connect(tip_timer_, &QTimer::timeout, this, &EditableSerialViewer::show_next_tip);

    // 7. the icon
    load_icon();
}

EditableSerialViewer::~EditableSerialViewer() {
    is_serial_open_ = false;
    ser_.reset();
}

QString EditableSerialViewer::tr_text(const QString& key) const {
    return text(current_lang_, key);
}

LabelPrefixes EditableSerialViewer::prefixes() const {
    return {tr_text(u"preset_prefix"_s), tr_text(u"cv_prefix"_s)};
}

void EditableSerialViewer::build_control_bar() {
    control_frame = new QGroupBox;
    control_frame->setObjectName(u"control_frame"_s);
    control_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* grid = new QGridLayout(control_frame);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(10);

    port_label = new QLabel;
    port_combo = new QComboBox;
    port_combo->setObjectName(u"port_combo"_s);
    // Read-only for the user, but able to keep showing a name when a refresh
    // finds no port at all.
    port_combo->setEditable(true);
    port_combo->lineEdit()->setReadOnly(true);
    port_combo->lineEdit()->installEventFilter(this);
    port_combo->setInsertPolicy(QComboBox::NoInsert);
    port_combo->setMinimumContentsLength(16);
    port_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    refresh_btn = new QPushButton;
    serial_btn = new QPushButton;
    upload_btn = new QPushButton;
    upload_btn->setEnabled(false);
    help_btn = new QPushButton;
    info_label = new QLabel;
    lang_combo = new QComboBox;
    lang_combo->setObjectName(u"lang_combo"_s);
    lang_combo->addItems({fixed::LANG_ENTRY_ZH, fixed::LANG_ENTRY_EN});
    lang_combo->setMinimumContentsLength(5);
    lang_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    grid->addWidget(port_label, 0, 0, Qt::AlignLeft);
    grid->addWidget(port_combo, 0, 1, Qt::AlignLeft);
    grid->addWidget(refresh_btn, 0, 2);
    grid->addWidget(serial_btn, 0, 3);
    grid->setColumnMinimumWidth(4, 10);
    grid->addWidget(upload_btn, 0, 5);
    grid->addWidget(help_btn, 0, 6);
    grid->addWidget(info_label, 0, 7, Qt::AlignLeft);
    grid->addWidget(lang_combo, 0, 8, Qt::AlignRight);
    grid->setColumnStretch(7, 1);

    connect(refresh_btn, &QPushButton::clicked, this, &EditableSerialViewer::refresh_serial_ports);
    connect(serial_btn, &QPushButton::clicked, this, &EditableSerialViewer::toggle_serial);
    connect(upload_btn, &QPushButton::clicked, this, &EditableSerialViewer::upload_config);
    connect(help_btn, &QPushButton::clicked, this, &EditableSerialViewer::use_tips);
    connect(lang_combo, &QComboBox::activated, this, &EditableSerialViewer::switch_language);
}

void EditableSerialViewer::build_table_frame() {
    table_frame = new QGroupBox;
    table_frame->setObjectName(u"table_frame"_s);
    auto* layout = new QVBoxLayout(table_frame);
    layout->setContentsMargins(5, 5, 5, 5);

    table_model = new QStandardItemModel(0, 4, this);
    table = new QTableView;
    table->setObjectName(u"table"_s);
    table->setModel(table_model);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSortingEnabled(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The table keeps the keyboard for arrows and Enter, but a click on it
    // leaves the focus where it is, so that a click on another cell can drop
    // an open editor without committing it.
    table->setFocusPolicy(Qt::TabFocus);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < 4; ++c)
        table->setColumnWidth(c, BASE_COLUMN_WIDTHS[c]);
    table_scroll = table->verticalScrollBar();
    delegate_ = new CellEditorDelegate(this, table);
    table->setItemDelegate(delegate_);
    layout->addWidget(table);
}

void EditableSerialViewer::build_log_frame() {
    log_frame = new QGroupBox;
    log_frame->setObjectName(u"log_frame"_s);
    log_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(log_frame);
    layout->setContentsMargins(5, 20, 5, 20);
    log_text = new QPlainTextEdit;
    log_text->setObjectName(u"log_text"_s);
    log_text->setReadOnly(true);
    log_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log_text->setFont(log_font());
    log_text->setFocusPolicy(Qt::ClickFocus);
    log_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const QFontMetrics fm(log_text->font());
    const int margins =
        int(log_text->document()->documentMargin() * 2) + log_text->frameWidth() * 2;
    log_text->setFixedHeight(fm.lineSpacing() * 8 + margins);
    layout->addWidget(log_text);
}

void EditableSerialViewer::set_texts() {
    setWindowTitle(tr_text(u"window_title"_s));
    control_frame->setTitle(tr_text(u"control_frame_text"_s));
    table_frame->setTitle(tr_text(u"table_frame_text"_s));
    log_frame->setTitle(tr_text(u"log_frame_text"_s));
    port_label->setText(tr_text(u"port_label"_s));
    refresh_btn->setText(tr_text(u"refresh_btn"_s));
    serial_btn->setText(
        tr_text(is_serial_open_ ? u"serial_btn_disconnect"_s : u"serial_btn_connect"_s));
    upload_btn->setText(tr_text(u"upload_btn"_s));
    help_btn->setText(tr_text(u"help_btn"_s));
    info_label->setText(tr_text(u"info_label"_s));
    table_model->setHorizontalHeaderLabels({tr_text(u"table_col1"_s), tr_text(u"table_col2"_s),
                                            tr_text(u"table_col3"_s), tr_text(u"table_col4"_s)});
    for (int c = 0; c < 4; ++c)
        table_model->horizontalHeaderItem(c)->setToolTip(
            table_model->horizontalHeaderItem(c)->text());
    fit_columns();
}

void EditableSerialViewer::fit_columns() {
    // Each column is at least its base width and wide enough for its heading;
    // the width left over is shared in proportion to the base widths.
    QHeaderView* header = table->horizontalHeader();
    int needed[4];
    int total = 0;
    int base_total = 0;
    for (int c = 0; c < 4; ++c) {
        const QString heading = table_model->headerData(c, Qt::Horizontal).toString();
        const int hint =
            header->fontMetrics().horizontalAdvance(heading) +
            4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
        needed[c] = std::max(BASE_COLUMN_WIDTHS[c], hint);
        total += needed[c];
        base_total += BASE_COLUMN_WIDTHS[c];
    }
    const int extra = std::max(0, table->viewport()->width() - total);
    int given = 0;
    for (int c = 0; c < 4; ++c) {
        const int share = c < 3 ? extra * BASE_COLUMN_WIDTHS[c] / base_total : extra - given;
        given += share;
        table->setColumnWidth(c, needed[c] + share);
    }
}

void EditableSerialViewer::load_icon() {
    const QString path =
        options_.icon_path.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(u"res/icon.ico"_s)
            : options_.icon_path;
    QString failure;
    if (!QFileInfo::exists(path)) {
        failure = u"file not found: "_s + path;
    } else {
        // Only the header is read here; the icon itself is decoded when the
        // window system asks for it.
        QImageReader reader(path);
        if (!reader.canRead())
            failure = path + u": "_s + reader.errorString();
        else
            setWindowIcon(QIcon(path));
    }
    if (!failure.isEmpty())
        log(fixed::ICON_FAILED + failure, true);
}

QString EditableSerialViewer::port_var() const {
    return port_combo->currentText();
}

void EditableSerialViewer::refresh_serial_ports() {
    const QStringList ports =
        options_.enumerate_ports ? options_.enumerate_ports() : enumerate_ports();
    const QString shown = port_combo->currentText();
    port_combo->clear();
    port_combo->addItems(ports);
    if (!ports.isEmpty())
        port_combo->setCurrentIndex(int(ports.size()) - 1);
    else
        port_combo->setEditText(shown); // nothing found: the shown name stays
    log(current_lang_ == LANG_EN ? fixed::PORTS_REFRESHED_EN : fixed::PORTS_REFRESHED_ZH);
}

void EditableSerialViewer::log(const QString& content, bool is_error, const QString& source) {
    // The text goes in as plain text: lines from the module are shown as
    // they came, never read as markup. The pane is read-only for the user
    // only, so no switch of its state is needed to append.
    const QString stamp = is_error ? u"ERROR"_s : QTime::currentTime().toString(u"HH:mm:ss"_s);
    const QString line = u"["_s + source + u"] ["_s + stamp + u"] "_s + content + u'\n';
    QTextCharFormat format;
    if (is_error)
        format.setForeground(QColor(u"red"_s));
    QTextCursor cursor(log_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line, format);
    log_text->verticalScrollBar()->setValue(log_text->verticalScrollBar()->maximum());
}

void EditableSerialViewer::check_data_queue() {
    while (auto entry = queue_->take()) {
        if (entry->kind == InboundEntry::ReceiveFailure) {
            log(entry->text, true, entry->source);
            continue;
        }
        const QString& line = entry->text;
        const LineClass cls = classify_line(line);
        if (cls == LineClass::Acknowledgement) {
            log(format_text(current_lang_, u"module_recv_log"_s, {{u"data"_s, line}}), false,
                fixed::SOURCE_MODULE);
        } else if (cls == LineClass::PresetReport) {
            log(format_text(current_lang_, u"helper_recv_log"_s, {{u"data"_s, line}}), false,
                fixed::SOURCE_MODULE);
            const ParseResult result = config_data_.parse_data(line, prefixes());
            switch (result.outcome) {
            case ReportCheck::LengthError:
                log(format_text(current_lang_, u"data_length_error"_s,
                                {{u"len_num"_s, QString::number(result.field_count)},
                                 {u"raw_data"_s, line}}),
                    true);
                break;
            case ReportCheck::FormatError:
                log(format_text(current_lang_, u"data_format_error"_s, {{u"raw_data"_s, line}}),
                    true);
                break;
            case ReportCheck::Report:
                update_table(result.rows, result.mode_tag);
                break;
            case ReportCheck::NotReport:
                break;
            }
        }
    }
    poll_timer_->start();
}

void EditableSerialViewer::update_table(const QList<TableRow>& table_rows,
                                        const QString& mode_tag) {
    const auto preset = tag_number(mode_tag);
    for (int row = table_model->rowCount() - 1; row >= 0; --row) {
        const auto ref = read_row_label(table_model->item(row, COL_PRESET_CV)->text());
        if (ref && preset && ref->preset == *preset) {
            // An editor open over a replaced row goes with it, uncommitted.
            if (editor_ && editor_index_.row() == row)
                drop_editor();
            table_model->removeRow(row);
        }
    }
    for (const TableRow& r : table_rows) {
        QList<QStandardItem*> items{
            new QStandardItem(r.preset_cv), new QStandardItem(QString::number(r.midi_ch)),
            new QStandardItem(r.msg_type), new QStandardItem(QString::number(r.param))};
        for (int c = 0; c < items.size(); ++c) {
            items[c]->setTextAlignment(Qt::AlignCenter);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c != COL_PRESET_CV)
                flags |= Qt::ItemIsEditable;
            items[c]->setFlags(flags);
        }
        table_model->appendRow(items);
    }
    log(format_text(
        current_lang_, u"load_config_log"_s,
        {{u"mode_tag"_s, mode_tag}, {u"len_rows"_s, QString::number(table_rows.size())}}));
    upload_btn->setEnabled(true);
}

void EditableSerialViewer::on_close() {
    if (is_serial_open_ && ser_ && ser_->is_open()) {
        is_serial_open_ = false;
        ser_->close();
    }
}

void EditableSerialViewer::closeEvent(QCloseEvent* event) {
    on_close();
    event->accept();
}

bool EditableSerialViewer::eventFilter(QObject* watched, QEvent* event) {
    if (!table) // still being built
        return QMainWindow::eventFilter(watched, event);
    if (watched == table->viewport()) {
        if (event->type() == QEvent::Resize)
            fit_columns();
        if ((event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (event->type() == QEvent::MouseButtonDblClick) {
                // The press before it has normally opened the editor already.
                const QModelIndex index = table->indexAt(pos);
                if (editor_ && editor_index_ == index)
                    return true;
            }
            return on_cell_click(pos);
        }
    } else if (watched == table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F2)
            return open_editor_at(table->currentIndex());
    } else if (watched == port_combo->lineEdit() && event->type() == QEvent::MouseButtonPress) {
        port_combo->showPopup();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kestavo
