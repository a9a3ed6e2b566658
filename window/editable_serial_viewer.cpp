#include "editable_serial_viewer.h"

#include "appearance.h"
#include "bounded_dialogs.h"
#include "cell_editor_delegate.h"
#include "compare_dialog.h"
#include "connecting_dialog.h"
#include "connection_watch.h"
#include "data_queue.h"
#include "file_actions.h"
#include "inbound_dispatch.h"
#include "language.h"
#include "mapping_model.h"
#include "mapping_sheet.h"
#include "mapping_table_view.h"
#include "message_log.h"
#include "midi_names.h"
#include "port_list_control.h"
#include "serial_link.h"
#include "uploader.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

constexpr int POLL_INTERVAL_MS = 100;
// The longest a poll works before it lets the window draw and take input;
// what is left is handled by the next run, at once.
constexpr int POLL_BUDGET_MS = 40;

// Puts a frame inside a margin of its own.
QWidget* with_margins(QWidget* inner, int left, int top, int right, int bottom) {
    auto* outer = new QWidget;
    auto* layout = new QVBoxLayout(outer);
    layout->setContentsMargins(left, top, right, bottom);
    layout->addWidget(inner);
    return outer;
}

template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

EditableSerialViewer::EditableSerialViewer(ViewerOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    queue_ = options_.queue ? options_.queue : &DATA_QUEUE;

    // 1. language, title, size
    language_ = new Language(LANG_ZH, this);
    if (!options_.dialogs) {
        own_dialogs_ = std::make_unique<MessageBoxDialogs>();
        options_.dialogs = own_dialogs_.get();
    }
    bounded_dialogs_ = std::make_unique<BoundedDialogs>(*options_.dialogs);
    dialogs_ = bounded_dialogs_.get();
    resize(960, 720);

    // 2. no connection, no editor (the members start empty)

    // 3. the three frames
    // Light or dark, before the first widget is built.
    appearance_ = new Appearance(this);
    model_ = new MappingModel(this);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(with_margins(build_control_bar(), 10, 5, 10, 5), 0);
    column->addWidget(with_margins(build_table_frame(), 10, 10, 10, 10), 1);
    column->addWidget(with_margins(build_log_frame(), 10, 5, 10, 5), 0);
    setCentralWidget(central);

    setTabOrder(lang_combo_, port_combo_);
    setTabOrder(port_combo_, refresh_btn_);
    setTabOrder(refresh_btn_, serial_btn_);
    setTabOrder(serial_btn_, upload_btn_);
    setTabOrder(upload_btn_, help_btn_);
    setTabOrder(help_btn_, table_);

    dispatch_ = new InboundDispatch(*queue_, *model_, *log_text_, this);
    connect(dispatch_, &InboundDispatch::report_loaded, this, &EditableSerialViewer::update_table);
    connect(model_, &MappingModel::range_warning, this, &EditableSerialViewer::log_range_warning);
    MappingDocument* document = &model_->document();
    connect(document, &MappingDocument::entry_updated, this, &EditableSerialViewer::log_update);
    uploader_ = new Uploader(*model_, *log_text_, *dialogs_, this);
    uploader_->setParent(this);
    connect(dispatch_, &InboundDispatch::module_answer, uploader_, &Uploader::take_answer);
    dispatch_->set_frames_sent([this] { return uploader_->frames_sent(); });
    undo_stack_ = document->history();
    // The history's clean state is the file's: the title's mark follows it
    // through edits, undo and redo.
    connect(undo_stack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    files_ = new FileActions(*model_, *log_text_, *dialogs_, this);
    files_->setParent(this);
    connect(files_, &FileActions::preset_loaded, this, &EditableSerialViewer::update_table);
    connect(files_, &FileActions::about_to_write, delegate_, &CellEditorDelegate::commit);
    connect(files_, &FileActions::opened, this, &EditableSerialViewer::update_title);
    connect(files_, &FileActions::saved, this, &EditableSerialViewer::update_title);
    connect(files_, &FileActions::recent_changed, this, &EditableSerialViewer::update_recent_menu);
    connect(uploader_, &Uploader::finished, this, [this] {
        dispatch_->hold_reports(false);
        if (close_after_upload_)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    connect(document, &MappingDocument::batch_applied, this, &EditableSerialViewer::log_batch);
    connect(document, &MappingDocument::read_back, this, &EditableSerialViewer::log_read_back);
    connect(table_, &MappingTableView::refused, this, [this](const QString& text, bool box) {
        log(text, true);
        if (box) {
            //% "Not Done"
            dialogs_->warning(this, qtTrId("batch_refused_title"), text);
        }
    });
    connect(document, &MappingDocument::name_refused, this,
            &EditableSerialViewer::log_name_refused);
    connect(document, &MappingDocument::preset_replaced, this,
            &EditableSerialViewer::on_preset_replaced);
    model_->set_param_describer(
        [this](std::int64_t type, std::int64_t param) { return describe_param(type, param); });
    build_menus();
    set_texts();
    setAcceptDrops(true);

    // 4. presses on the table go to the cell editors first (the table's own)

    // 5. the port list
    refresh_serial_ports();

    // 6. the inbound poll
    poll_timer_ = new QTimer(this);
    poll_timer_->setSingleShot(true);
    connect(poll_timer_, &QTimer::timeout, this, &EditableSerialViewer::check_data_queue);
    check_data_queue();

    ports_->follow(options_.watch_paths, options_.port_poll_ms);
    // The connected module is followed through the port list: gone, and back.
    watch_ = new ConnectionWatch(this);
    connect(ports_, &PortListControl::ports_changed, this,
            [this] { watch_->ports_changed(ports_->ports()); });
    connect(watch_, &ConnectionWatch::lost, this, [this](const QString& port) {
        //% "The module's port {port} is gone: waiting for the module to come back (Close Serial stops waiting)"
        log(fill_placeholders(qtTrId("connection_lost_log"), {{u"port"_s, port}}));
        const PortInfo awaited = watch_->port();
        ports_->set_awaited(&awaited);
    });
    connect(watch_, &ConnectionWatch::back, this,
            [this](const PortInfo& port) { reopen(port, 4); });

    tip_timer_ = new QTimer(this);
    tip_timer_->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the tip never comes before its
    // time (and show_next_tip waits out any rest).
    tip_timer_->setTimerType(Qt::PreciseTimer);
    connect(tip_timer_, &QTimer::timeout, this, [this] {
        const qint64 rest = options_.tip_delay_ms - tip_clock_.elapsed();
        if (rest > 0)
            tip_timer_->start(int(rest));
        else
            show_next_tip();
    });

    // 7. the icon
    load_icon();

    // The keyboard starts at the first control of the bar.
    lang_combo_->setFocus(Qt::OtherFocusReason);
}

EditableSerialViewer::~EditableSerialViewer() {
    // The history is cleared as it goes, after the rest of the window: it
    // tells this window nothing any more.
    undo_stack_->disconnect(this);
    model_->document().disconnect(this);
    uploader_->stop(false);
    is_serial_open_ = false;
    ser_.reset();
}

// ---- building -----------------------------------------------------------

QWidget* EditableSerialViewer::build_control_bar() {
    control_frame_ = named(new QGroupBox, u"control_frame"_s);
    control_frame_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* grid = new QGridLayout(control_frame_);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(10);

    port_label_ = named(new QLabel, u"port_label"_s);
    port_combo_ = named(new QComboBox, u"port_combo"_s);
    port_label_->setBuddy(port_combo_); // a screen reader names the list by it
    ports_ = new PortListControl(*port_combo_,
                                 options_.enumerate_ports
                                     ? options_.enumerate_ports
                                     : std::function<QList<PortInfo>()>(enumerate_ports),
                                 this);
    // Listing the ports is the slowest step of start-up (the platform looks at
    // every terminal device) and needs nothing from the window, so it runs
    // while the rest of the window is built; the port list is still filled at
    // its place in the start-up.
    ports_->list_ahead();
    connect(ports_, &PortListControl::changed, this, &EditableSerialViewer::log_port_change);
    connect(ports_, &PortListControl::changed, this, [this] { update_port_description(); });
    connect(port_combo_, &QComboBox::currentIndexChanged, this,
            &EditableSerialViewer::update_port_description);
    connect(ports_, &PortListControl::ports_changed, this,
            &EditableSerialViewer::update_port_description);
    // Read-only for the user, but able to keep showing a name when a refresh
    // finds no port at all.
    port_combo_->setEditable(true);
    port_combo_->lineEdit()->setReadOnly(true);
    port_combo_->lineEdit()->installEventFilter(this);
    port_combo_->setInsertPolicy(QComboBox::NoInsert);
    // Room for a name such as /dev/ttyUSB0 or COM12; longer names show
    // whole in the open list and in the tooltip.
    port_combo_->setMinimumContentsLength(12);
    port_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    refresh_btn_ = named(new QPushButton, u"refresh_btn"_s);
    serial_btn_ = named(new QPushButton, u"serial_btn"_s);
    upload_btn_ = named(new QPushButton, u"upload_btn"_s);
    upload_btn_->setEnabled(false);
    help_btn_ = named(new QPushButton, u"help_btn"_s);
    info_label_ = named(new QLabel, u"info_label"_s);
    // The label takes the width its text needs; the port list is narrow
    // enough that the whole bar fits the window's 960 px in both languages.
    info_label_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    lang_combo_ = named(new QComboBox, u"lang_combo"_s);
    lang_combo_->addItems({QString(), QString()}); // 0: zh, 1: en
    lang_combo_->setMinimumContentsLength(5);
    lang_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    grid->addWidget(port_label_, 0, 0, Qt::AlignLeft);
    grid->addWidget(port_combo_, 0, 1, Qt::AlignLeft);
    grid->addWidget(refresh_btn_, 0, 2);
    grid->addWidget(serial_btn_, 0, 3);
    grid->setColumnMinimumWidth(4, 10);
    grid->addWidget(upload_btn_, 0, 5);
    grid->addWidget(help_btn_, 0, 6);
    grid->addWidget(info_label_, 0, 7, Qt::AlignLeft);
    grid->addWidget(lang_combo_, 0, 8, Qt::AlignRight);
    // The list's name for screen readers, as a label of no size: the bar
    // looks as it always has.
    lang_label_ = named(new QLabel, u"lang_label"_s);
    lang_label_->setBuddy(lang_combo_);
    lang_label_->setFixedSize(0, 0);
    grid->addWidget(lang_label_, 0, 8, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(7, 1);

    connect(refresh_btn_, &QPushButton::clicked, this, &EditableSerialViewer::refresh_serial_ports);
    connect(serial_btn_, &QPushButton::clicked, this, &EditableSerialViewer::toggle_serial);
    connect(upload_btn_, &QPushButton::clicked, this, &EditableSerialViewer::upload_config);
    connect(help_btn_, &QPushButton::clicked, this, &EditableSerialViewer::use_tips);
    connect(lang_combo_, &QComboBox::activated, this, &EditableSerialViewer::switch_language);
    return control_frame_;
}

QWidget* EditableSerialViewer::build_table_frame() {
    table_frame_ = named(new QGroupBox, u"table_frame"_s);
    auto* layout = new QVBoxLayout(table_frame_);
    layout->setContentsMargins(5, 5, 5, 5);
    table_ = new MappingTableView(*model_, *dialogs_);
    delegate_ = table_->delegate();
    layout->addWidget(table_);
    return table_frame_;
}

QWidget* EditableSerialViewer::build_log_frame() {
    log_frame_ = named(new QGroupBox, u"log_frame"_s);
    log_frame_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(log_frame_);
    layout->setContentsMargins(5, 20, 5, 20);
    log_text_ = new MessageLog;
    layout->addWidget(log_text_);
    return log_frame_;
}

void EditableSerialViewer::set_texts() {
    update_title();
    //% "Module Connection:"
    control_frame_->setTitle(qtTrId("control_frame_text"));
    //% "CV Mapping Configuration Data"
    table_frame_->setTitle(qtTrId("table_frame_text"));
    //% "Notification"
    log_frame_->setTitle(qtTrId("log_frame_text"));
    //% "Module Port:"
    port_label_->setText(qtTrId("port_label"));
    //% "Refresh Port List"
    refresh_btn_->setText(qtTrId("refresh_btn"));
    serial_btn_->setText(is_serial_open_
                             //% "Close Serial"
                             ? qtTrId("serial_btn_disconnect")
                             //% "Connect Module"
                             : qtTrId("serial_btn_connect"));
    //% "Upload to Module"
    upload_btn_->setText(qtTrId("upload_btn"));
    //% "User Guide"
    help_btn_->setText(qtTrId("help_btn"));
    //% "Drovanel Modular"
    info_label_->setText(qtTrId("info_label"));
    // Each language by its own name, whatever the current one.
    //% "Chinese, in Chinese"
    lang_combo_->setItemText(0, qtTrId("lang_entry_zh"));
    //% "EN"
    lang_combo_->setItemText(1, qtTrId("lang_entry_en"));
    const QString headings[MappingModel::COLUMN_COUNT] = {
        //% "Preset(4 presets switched by button)-CV Channel"
        qtTrId("table_col1"),
        //% "MIDI Channel(1-16)"
        qtTrId("table_col2"),
        //% "Message Type"
        qtTrId("table_col3"),
        //% "Parameter(CC Channel)(0-255)"
        qtTrId("table_col4"),
        //% "Name"
        qtTrId("table_col_name"),
    };
    for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c)
        model_->setHeaderData(c, Qt::Horizontal, headings[c]);
    model_->set_prefixes({
        //% "Preset"
        qtTrId("preset_prefix"),
        //% "CV"
        qtTrId("cv_prefix"),
    });
    //% "Not on the module: this value differs from what the module last reported or confirmed"
    model_->set_unsent_tooltip(qtTrId("unsent_tooltip"));
    //% "Uploaded {uploaded}, but the module reads back this value"
    model_->set_read_back_tooltip(qtTrId("read_back_tooltip"));
    //% "&File"
    file_menu_->setTitle(qtTrId("menu_file"));
    //% "&Edit"
    edit_menu_->setTitle(qtTrId("menu_edit"));
    //% "&Recent Files"
    recent_menu_->setTitle(qtTrId("menu_recent"));
    //% "&Open…"
    open_action_->setText(qtTrId("action_open"));
    //% "&Save"
    save_action_->setText(qtTrId("action_save"));
    //% "Save &As…"
    save_as_action_->setText(qtTrId("action_save_as"));
    //% "&Quit"
    quit_action_->setText(qtTrId("action_quit"));
    // What a screen reader says of the controls that show no name of
    // their own.
    //% "CV mapping table"
    table_->setAccessibleName(qtTrId("a11y_table"));
    //% "Each row is one CV input of a preset. Arrow keys move, F2 or typing edits, Ctrl+Return fills the selection, Ctrl+C and Ctrl+V copy and paste."
    table_->setAccessibleDescription(qtTrId("a11y_table_description"));
    //% "Module port"
    port_combo_->setAccessibleName(qtTrId("a11y_port"));
    // The keyboard lands in the list's read-only text: it carries the name too.
    port_combo_->lineEdit()->setAccessibleName(port_combo_->accessibleName());
    //% "Language"
    lang_combo_->setAccessibleName(qtTrId("a11y_language"));
    lang_label_->setText(lang_combo_->accessibleName());
    // The chosen language, which a reader does not say of the list itself.
    lang_combo_->setAccessibleDescription(lang_combo_->currentText());
    //% "Messages"
    log_text_->setAccessibleName(qtTrId("a11y_log"));
    update_port_description();
    //% "&View"
    view_menu_->setTitle(qtTrId("menu_view"));
    //% "Follow the &System"
    appearance_actions_[0]->setText(qtTrId("action_look_system"));
    //% "&Light"
    appearance_actions_[1]->setText(qtTrId("action_look_light"));
    //% "&Dark"
    appearance_actions_[2]->setText(qtTrId("action_look_dark"));
    //% "&Compare with File…"
    compare_action_->setText(qtTrId("action_compare"));
    //% "Compare Two &Files…"
    compare_files_action_->setText(qtTrId("action_compare_files"));
    //% "&Export Sheet…"
    export_action_->setText(qtTrId("action_export_sheet"));
    //% "&Print Sheet…"
    print_action_->setText(qtTrId("action_print"));
    //% "&Name Preset…"
    name_preset_action_->setText(qtTrId("action_name_preset"));
    update_undo_texts();
    table_->retranslate();
}

void EditableSerialViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && file_menu_) {
        set_texts();
        ports_->retranslate();
    }
    QMainWindow::changeEvent(event);
}

void EditableSerialViewer::update_port_description() {
    // The chosen port's details (description, maker, serial number), as its
    // tooltip shows them.
    port_combo_->setAccessibleDescription(
        port_combo_->itemData(port_combo_->currentIndex(), Qt::ToolTipRole).toString());
}

void EditableSerialViewer::update_title() {
    // "[*]" shows as "*" while edits are not saved to a file; the open file's
    // name comes first, so that the task bar tells backups apart.
    //% "Kestavo Mapping Edit & Upload Tool v1.0"
    const QString title = qtTrId("window_title");
    const QString& path = files_->path();
    setWindowTitle(path.isEmpty() ? title + u"[*]"_s
                                  : QFileInfo(path).fileName() + u"[*] — "_s + title);
}

void EditableSerialViewer::build_menus() {
    file_menu_ = menuBar()->addMenu(QString());
    file_menu_->setObjectName(u"file_menu"_s);
    open_action_ = file_menu_->addAction(QString(), QKeySequence::Open, this,
                                         [this] { files_->open_chosen(); });
    open_action_->setObjectName(u"open_action"_s);
    save_action_ =
        file_menu_->addAction(QString(), QKeySequence::Save, this, [this] { save_file(); });
    save_as_action_ = file_menu_->addAction(QString(), QKeySequence(u"Ctrl+Shift+S"_s), this,
                                            [this] { save_file_as(); });
    recent_menu_ = file_menu_->addMenu(QString());
    recent_menu_->setObjectName(u"recent_menu"_s);
    file_menu_->addSeparator();
    compare_action_ = file_menu_->addAction(QString(), this, [this] { compare_with_file(); });
    compare_action_->setObjectName(u"compare_action"_s);
    compare_files_action_ = file_menu_->addAction(QString(), this, [this] { compare_two_files(); });
    compare_files_action_->setObjectName(u"compare_files_action"_s);
    file_menu_->addSeparator();
    export_action_ = file_menu_->addAction(QString(), this, [this] { export_sheet(); });
    export_action_->setObjectName(u"export_action"_s);
    print_action_ =
        file_menu_->addAction(QString(), QKeySequence::Print, this, [this] { print_sheet(); });
    print_action_->setObjectName(u"print_action"_s);
    file_menu_->addSeparator();
    quit_action_ =
        file_menu_->addAction(QString(), QKeySequence(u"Ctrl+Q"_s), this, [this] { close(); });

    edit_menu_ = menuBar()->addMenu(QString());
    edit_menu_->setObjectName(u"edit_menu"_s);
    // Undo and redo name the step in the window's language, whichever
    // language it was made in.
    undo_action_ = new QAction(this);
    undo_action_->setShortcuts(QKeySequence::Undo);
    undo_action_->setEnabled(false);
    connect(undo_action_, &QAction::triggered, undo_stack_, &QUndoStack::undo);
    connect(undo_stack_, &QUndoStack::canUndoChanged, undo_action_, &QAction::setEnabled);
    redo_action_ = new QAction(this);
    redo_action_->setShortcuts({QKeySequence(u"Ctrl+Shift+Z"_s), QKeySequence(u"Ctrl+Y"_s)});
    redo_action_->setEnabled(false);
    connect(redo_action_, &QAction::triggered, undo_stack_, &QUndoStack::redo);
    connect(undo_stack_, &QUndoStack::canRedoChanged, redo_action_, &QAction::setEnabled);
    connect(undo_stack_, &QUndoStack::indexChanged, this, &EditableSerialViewer::update_undo_texts);
    connect(undo_stack_, &QUndoStack::cleanChanged, this, &EditableSerialViewer::update_undo_texts);
    edit_menu_->addAction(undo_action_);
    edit_menu_->addAction(redo_action_);
    edit_menu_->addSeparator();
    edit_menu_->addActions(table_->edit_actions());
    edit_menu_->addSeparator();
    name_preset_action_ = edit_menu_->addAction(QString(), this, [this] { name_preset(); });
    name_preset_action_->setObjectName(u"name_preset_action"_s);
    edit_menu_->addSeparator();
    copy_preset_menu_ = edit_menu_->addMenu(QString());
    copy_preset_menu_->setObjectName(u"copy_preset_menu"_s);
    swap_preset_menu_ = edit_menu_->addMenu(QString());
    swap_preset_menu_->setObjectName(u"swap_preset_menu"_s);
    connect(edit_menu_, &QMenu::aboutToShow, this, [this] {
        delegate_->commit();
        table_->fill_preset_menus(copy_preset_menu_, swap_preset_menu_);
    });
    view_menu_ = menuBar()->addMenu(QString());
    view_menu_->setObjectName(u"view_menu"_s);
    auto* looks = new QActionGroup(this);
    for (const Appearance::Choice choice :
         {Appearance::Choice::System, Appearance::Choice::Light, Appearance::Choice::Dark}) {
        QAction* a = view_menu_->addAction(QString());
        a->setCheckable(true);
        a->setChecked(appearance_->choice() == choice);
        a->setActionGroup(looks);
        connect(a, &QAction::triggered, this, [this, choice] { appearance_->set_choice(choice); });
        appearance_actions_.push_back(a);
    }
    appearance_actions_[0]->setObjectName(u"system_look_action"_s);
    appearance_actions_[1]->setObjectName(u"light_look_action"_s);
    appearance_actions_[2]->setObjectName(u"dark_look_action"_s);
    update_recent_menu();
}

void EditableSerialViewer::load_icon() {
    // res/icon.ico beside the program wins; without it, the icon built into
    // the program is used.
    QString path = options_.icon_path;
    if (path.isEmpty()) {
        path = QDir(QCoreApplication::applicationDirPath()).filePath(u"res/icon.ico"_s);
        if (!QFileInfo::exists(path))
            path = u":/icon.ico"_s;
    }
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
    if (!failure.isEmpty()) {
        //% "Window icon load failed (does not affect function): {reason}"
        log(fill_placeholders(qtTrId("icon_failed_log"), {{u"reason"_s, failure}}), true);
        if (options_.icon_path.isEmpty())
            setWindowIcon(QIcon(u":/icon.ico"_s));
    }
}

// ---- mapping files ------------------------------------------------------

bool EditableSerialViewer::open_file(const QString& path) {
    return files_->open(path);
}

void EditableSerialViewer::open_arguments(const QStringList& arguments) {
    if (arguments.size() > 1)
        open_file(arguments.at(1));
}

const QString& EditableSerialViewer::current_file() const {
    return files_->path();
}

bool EditableSerialViewer::save_file() {
    return files_->save();
}

bool EditableSerialViewer::save_file_as() {
    return files_->save_as();
}

void EditableSerialViewer::compare_with_file(const QString& path) {
    delegate_->commit(); // an edit still open counts as made
    const QString chosen =
        !path.isEmpty()
            ? path
            //% "Compare with File"
            : dialogs_->open_file_name(this, qtTrId("compare_open_title"), qtTrId("file_filter"));
    if (chosen.isEmpty())
        return;
    const auto file = files_->read_mapping(chosen);
    if (!file)
        return;
    //% "this table"
    CompareDialog dialog(model_, model_->mapping(), *file, qtTrId("compare_table_side"),
                         QFileInfo(chosen).fileName(), this);
    dialog.set_confirm([this](const QString& question) {
        //% "Take from File"
        return dialogs_->question(this, qtTrId("compare_empty_title"), question, false);
    });
    connect(&dialog, &CompareDialog::note, this, [this](const QString& text) { log(text); });
    connect(&dialog, &CompareDialog::taken, this, [this](int count, const QString& file) {
        //% "Taken from {file}: {count}"
        log(fill_placeholders(qtTrId("compare_taken_log"),
                              {{u"file"_s, file}, {u"count"_s, QString::number(count)}}));
    });
    show_compare(dialog);
}

void EditableSerialViewer::compare_two_files(const QString& a, const QString& b) {
    QString paths[2] = {a, b};
    const QString titles[2] = {
        //% "Compare: First File"
        qtTrId("compare_first_title"),
        //% "Compare: Second File"
        qtTrId("compare_second_title"),
    };
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            paths[i] = dialogs_->open_file_name(this, titles[i], qtTrId("file_filter"));
        if (paths[i].isEmpty())
            return;
    }
    const auto first = files_->read_mapping(paths[0]);
    if (!first)
        return;
    const auto second = files_->read_mapping(paths[1]);
    if (!second)
        return;
    QString a_title = QFileInfo(paths[0]).fileName();
    QString b_title = QFileInfo(paths[1]).fileName();
    if (a_title == b_title) { // two folders' files of one name
        a_title = QDir::toNativeSeparators(paths[0]);
        b_title = QDir::toNativeSeparators(paths[1]);
    }
    CompareDialog dialog(nullptr, *first, *second, a_title, b_title, this);
    show_compare(dialog);
}

void EditableSerialViewer::show_compare(CompareDialog& dialog) {
    if (options_.on_compare)
        options_.on_compare(dialog); // tests look at it and close it
    else
        dialog.exec();
}

bool EditableSerialViewer::export_sheet(const QString& path) {
    delegate_->commit();
    const QString title =
        files_->path().isEmpty() ? QString() : QFileInfo(files_->path()).fileName();
    // Beside the mapping's file, named after it.
    const QFileInfo mapping_file(files_->path());
    const QString suggested =
        title.isEmpty()
            ? u"kestavo-sheet.pdf"_s
            : mapping_file.dir().filePath(mapping_file.completeBaseName() + u"-sheet.pdf"_s);
    const QString chosen =
        !path.isEmpty() ? path
                        //% "Export Mapping Sheet"
                        : dialogs_->save_file_name(this, qtTrId("sheet_save_title"), suggested,
                                                   //% "PDF (*.pdf);;HTML (*.html);;CSV (*.csv)"
                                                   qtTrId("sheet_filter"));
    if (chosen.isEmpty())
        return false;
    const QString name = QDir::toNativeSeparators(chosen);
    QString error;
    if (!MappingSheet(model_->mapping(), title).write(chosen, &error)) {
        //% "Cannot write the sheet {file}: {reason}"
        const QString message =
            fill_placeholders(qtTrId("sheet_error"), {{u"file"_s, name}, {u"reason"_s, error}});
        log(message, true);
        dialogs_->error(this, qtTrId("file_error_title"), message);
        return false;
    }
    //% "Mapping sheet written to: {file}"
    log(fill_placeholders(qtTrId("sheet_written_log"), {{u"file"_s, name}}));
    return true;
}

void EditableSerialViewer::print_sheet() {
    delegate_->commit();
    const QString title =
        files_->path().isEmpty() ? QString() : QFileInfo(files_->path()).fileName();
    const MappingSheet sheet(model_->mapping(), title);
    if (dialogs_->print(this, [&sheet](QPagedPaintDevice* device) { sheet.print(device); }))
        //% "Mapping sheet sent to the printer"
        log(qtTrId("sheet_printed_log"));
}

void EditableSerialViewer::name_preset() {
    delegate_->commit();
    const QModelIndex at = table_->currentIndex();
    const int row = at.isValid() ? at.row() : (model_->rowCount() > 0 ? 0 : -1);
    if (row < 0) {
        //% "There is no preset to name yet"
        log(qtTrId("name_no_preset_log"), true);
        return;
    }
    const std::int64_t preset = model_->row_preset(row);
    const auto name =
        dialogs_->ask_text(this,
                           //% "Name Preset"
                           qtTrId("name_preset_title"),
                           //% "Name of P{n} (at most {max} characters; empty: no name):"
                           fill_placeholders(qtTrId("name_preset_label"),
                                             {{u"n"_s, QString::number(preset)},
                                              {u"max"_s, QString::number(MappingFile::MAX_NAME)}}),
                           model_->store().name({preset, 0}));
    if (name)
        model_->commit_name({preset, 0}, *name);
}

void EditableSerialViewer::log_name_refused(MappingFile::NameCheck problem) {
    if (problem == MappingFile::NameCheck::LineBreak)
        //% "Name not changed: a name cannot hold a line break"
        log(qtTrId("name_break_log"), true);
    else if (problem == MappingFile::NameCheck::Unwritable)
        //% "Name not changed: a name cannot hold a NUL character or half of a surrogate pair"
        log(qtTrId("name_unwritable_log"), true);
    else
        //% "Name not changed: a name holds at most {max} characters"
        log(fill_placeholders(qtTrId("name_long_log"),
                              {{u"max"_s, QString::number(MappingFile::MAX_NAME)}}),
            true);
}

void EditableSerialViewer::update_recent_menu() {
    const QStringList recent = files_->recent();
    recent_menu_->clear();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        recent_menu_->addAction(u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(path)), this,
                                [this, path] { files_->open(path, true); });
    }
    recent_menu_->setEnabled(!recent.isEmpty());
}

void EditableSerialViewer::update_undo_texts() {
    const auto named = [](const QString& action, const QString& step) {
        const QString name = Language::operation(step);
        return action + (name.isEmpty() ? QString() : u" "_s + name);
    };
    //% "&Undo"
    undo_action_->setText(named(qtTrId("action_undo"), undo_stack_->undoText()));
    //% "&Redo"
    redo_action_->setText(named(qtTrId("action_redo"), undo_stack_->redoText()));
}

void EditableSerialViewer::log_read_back(int presets, const QList<CellChange>& differences) {
    if (differences.isEmpty()) {
        //% "Read back: the module holds what was uploaded ({count}/{count} presets)"
        log(fill_placeholders(qtTrId("read_back_equal_log"),
                              {{u"count"_s, QString::number(presets)}}));
        return;
    }
    for (const CellChange& d : differences)
        //% "Read back: {mode} CV{cv} {field} uploaded {uploaded}, module holds {held}"
        log(fill_placeholders(qtTrId("read_back_diff_log"),
                              {{u"mode"_s, d.tag},
                               {u"cv"_s, QString::number(d.cv + 1)},
                               {u"field"_s, column_text(d.column)},
                               {u"uploaded"_s, QString::number(d.before)},
                               {u"held"_s, QString::number(d.after)}}),
            true);
}

void EditableSerialViewer::log_batch(const QString& text, int count, MappingModel::Step step) {
    QString pattern;
    switch (step) {
    case MappingModel::Step::Done:
        //% "{operation}: {count} values changed"
        pattern = qtTrId("batch_done_log");
        break;
    case MappingModel::Step::Undone:
        //% "Undone: {operation} ({count} values restored)"
        pattern = qtTrId("batch_undone_log");
        break;
    case MappingModel::Step::Redone:
        //% "Redone: {operation} ({count} values changed)"
        pattern = qtTrId("batch_redone_log");
        break;
    }
    log(fill_placeholders(pattern, {{u"operation"_s, Language::operation(text)},
                                    {u"count"_s, QString::number(count)}}));
}

void EditableSerialViewer::on_preset_replaced(const QString& tag, const QList<CvEntry>&,
                                              int unsent) {
    if (unsent > 0)
        //% "The module's report of {mode} replaced {count} values not on the module; Ctrl+Z restores them"
        log(fill_placeholders(qtTrId("report_replaced_log"),
                              {{u"mode"_s, tag}, {u"count"_s, QString::number(unsent)}}));
}

void EditableSerialViewer::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void EditableSerialViewer::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile()) {
        event->acceptProposedAction();
        open_file(urls.first().toLocalFile());
    }
}

// ---- state --------------------------------------------------------------

const QString& EditableSerialViewer::current_lang() const {
    return language_->code();
}

QWidget* EditableSerialViewer::editor() const {
    return delegate_->open_editor();
}

const ConfigStore& EditableSerialViewer::config_data() const {
    return model_->store();
}

QString EditableSerialViewer::port_var() const {
    return port_combo_->currentText();
}

bool EditableSerialViewer::uploading() const {
    return uploader_->running();
}

// ---- start-up and dispatch ----------------------------------------------

void EditableSerialViewer::refresh_serial_ports() {
    ports_->refresh();
    if (port_combo_->lineEdit())
        update_port_description(); // the list was refilled without its signals
    //% "Serial port list refreshed"
    log(qtTrId("ports_refreshed_log"));
}

void EditableSerialViewer::log_port_change(const QStringList& added, const QStringList& removed) {
    //% "none"
    const QString none = qtTrId("port_none");
    //% "Port list changed: added {added}; removed {removed}"
    log(fill_placeholders(qtTrId("port_list_changed_log"),
                          {{u"added"_s, added.isEmpty() ? none : added.join(u", "_s)},
                           {u"removed"_s, removed.isEmpty() ? none : removed.join(u", "_s)}}));
}

void EditableSerialViewer::log(const QString& content, bool is_error, const QString& source) {
    log_text_->log(content, is_error, source);
}

void EditableSerialViewer::check_data_queue() {
    const bool more = dispatch_->drain(POLL_BUDGET_MS);
    poll_timer_->start(more ? 0 : POLL_INTERVAL_MS);
}

void EditableSerialViewer::update_table(const QString& mode_tag, int len_rows) {
    // The model has put the rows in already.
    //% "{mode_tag} config loaded ({len_rows} CV channels)"
    log(fill_placeholders(qtTrId("load_config_log"),
                          {{u"mode_tag"_s, mode_tag}, {u"len_rows"_s, QString::number(len_rows)}}));
    upload_btn_->setEnabled(true);
}

QString EditableSerialViewer::describe_param(std::int64_t type, std::int64_t param) const {
    return midi_meaning(type, param);
}

void EditableSerialViewer::log_range_warning(int column, const QString& entered) {
    //% "MIDI channel must be 1-16, original input {old_val} automatically corrected to 1"
    QString pattern = qtTrId("midi_range_warning");
    if (column != MappingModel::COL_MIDI_CH)
        //% "Parameter must be 0-255, original input {old_val} automatically corrected to 1"
        pattern = qtTrId("param_range_warning");
    log(fill_placeholders(pattern, {{u"old_val"_s, entered}}), true);
}

void EditableSerialViewer::log_update(const QString& label, const CvEntry& entry) {
    //% "Update mapping config: {preset_cv} → {config_data}"
    log(fill_placeholders(qtTrId("update_config_log"),
                          {{u"preset_cv"_s, label}, {u"config_data"_s, entry_text(entry)}}));
}

void EditableSerialViewer::on_close() {
    uploader_->stop(false); // no frame goes out after the window
    if (is_serial_open_ && ser_ && ser_->is_open()) {
        is_serial_open_ = false;
        ser_->close();
    }
}

void EditableSerialViewer::closeEvent(QCloseEvent* event) {
    if (uploader_->running()) {
        // The module is never left half written by a close: the frames still
        // to go are sent (under half a second) without the boxes that end an
        // upload, then the close goes on.
        if (!close_after_upload_) {
            close_after_upload_ = true;
            uploader_->finish_quietly();
            //% "An upload is under way: the window closes after its last frame"
            log(qtTrId("upload_close_wait_log"));
        }
        event->ignore();
        return;
    }
    close_after_upload_ = false;
    //% "The mapping has edits not saved to a file. Save them before closing?"
    if (!files_->settle_unsaved(qtTrId("unsaved_text"))) {
        event->ignore();
        return;
    }
    on_close();
    event->accept();
}

// ---- connection, upload and help ----------------------------------------

void EditableSerialViewer::toggle_serial() {
    if (is_serial_open_) {
        disconnect_port();
        return;
    }
    const QString port = port_var();
    if (port.isEmpty()) {
        //% "Warning"
        dialogs_->warning(this, qtTrId("connect_warning_title"),
                          //% "Please select a serial port to connect the module"
                          qtTrId("connect_warning_text"));
        return;
    }

    //% "Connecting"
    loading_ = new ConnectingDialog(this, qtTrId("loading_title"),
                                    //% "Connecting to module..."
                                    qtTrId("loading_text"));
    loading_->setAttribute(Qt::WA_DeleteOnClose);
    loading_->adjustSize();
    const QRect main = geometry();
    const int w = loading_->width();
    const int h = loading_->height();
    loading_->move(main.width() / 2 + main.x() - w / 2, main.height() / 2 + main.y() - h / 2);
    loading_->show();
    QApplication::processEvents(); // draw it before the port is opened

    QString error;
    SerialLink::OpenFailure failure = SerialLink::OpenFailure::Other;
    ser_ = SerialLink::open(port, *queue_, &error, &failure);
    if (!ser_ && failure == SerialLink::OpenFailure::PermissionDenied)
        //% "No permission to open the port {port}. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again."
        error = fill_placeholders(qtTrId("port_permission_error"), {{u"port"_s, port}});
    if (!ser_) {
        if (loading_)
            loading_->finish();
        receive_thread_ = nullptr;
        is_serial_open_ = false;
        //% "Connection Failed! Error"
        dialogs_->error(this, qtTrId("connect_error_title"),
                        //% "Serial port open failed: "
                        qtTrId("connect_error_text") + error);
        //% "Serial port open failed: {reason}"
        log(fill_placeholders(qtTrId("open_failed_log"), {{u"reason"_s, error}}), true);
        return;
    }
    is_serial_open_ = true;
    PortInfo identity{port, {}, {}, {}, -1, -1};
    for (const PortInfo& p : ports_->ports())
        if (p.name == port)
            identity = p;
    watch_->open(identity);
    //% "Close Serial"
    serial_btn_->setText(qtTrId("serial_btn_disconnect"));
    tip_clock_.start();
    tip_timer_->start(options_.tip_delay_ms);
    receive_thread_ = ser_->receive_thread();
}

void EditableSerialViewer::disconnect_port() {
    // The flag first, so that the receiver does not report the close as a
    // failure; an upload under way stops before its next frame.
    is_serial_open_ = false;
    uploader_->stop(true);
    // The owner ended the connection: answers are no longer awaited, and no
    // box blames the module for them; a module that is gone is no longer
    // waited for.
    uploader_->stop_listening();
    watch_->close();
    ports_->set_awaited(nullptr);
    // What an earlier upload is read back against belongs to this connection.
    model_->document().end_read_back();
    if (ser_ && ser_->is_open())
        ser_->close();
    //% "Connect Module"
    serial_btn_->setText(qtTrId("serial_btn_connect"));
    upload_btn_->setEnabled(false);
    //% "Serial port closed"
    log(qtTrId("serial_closed_log"));
}

void EditableSerialViewer::reopen(const PortInfo& port, int tries_left) {
    if (!is_serial_open_ || watch_->state() != ConnectionWatch::State::Lost)
        return; // disconnected, or reopened already
    // The lost link is closed first: its receiver has ended with the line.
    uploader_->stop(true);
    ser_.reset();
    receive_thread_ = nullptr;
    QString error;
    ser_ = SerialLink::open(port.name, *queue_, &error);
    if (!ser_) {
        // A device that has just come may not be ready yet: a few more tries.
        if (tries_left > 1) {
            QTimer::singleShot(250, this,
                               [this, port, tries_left] { reopen(port, tries_left - 1); });
            return;
        }
        //% "The module is back, but the port {port} cannot be opened: {reason}"
        log(fill_placeholders(qtTrId("connection_reopen_error"),
                              {{u"port"_s, port.name}, {u"reason"_s, error}}),
            true);
        return;
    }
    receive_thread_ = ser_->receive_thread();
    watch_->open(port);
    // The module's new port is chosen unless the owner has chosen another.
    const bool follow_choice = ports_->showing_gone();
    ports_->set_awaited(nullptr);
    if (follow_choice)
        ports_->choose(port.name);
    //% "The module is back: port {port} reopened"
    log(fill_placeholders(qtTrId("connection_back_log"), {{u"port"_s, port.name}}));
}

void EditableSerialViewer::show_next_tip() {
    if (loading_)
        loading_->finish();
    //% "Notification"
    dialogs_->information(
        this, qtTrId("connect_success_title"),
        //% "Module connected successfully!\nPress and hold the module button until LED flashes to get module data"
        qtTrId("connect_success_text"));
    // The keyboard goes back where the user pressed Connect.
    activateWindow();
    serial_btn_->setFocus(Qt::OtherFocusReason);
    //% "Module connected successfully! Serial port opened: {port}"
    log(fill_placeholders(qtTrId("connected_log"),
                          {{u"port"_s, ser_ ? ser_->port_name() : port_var()}}));
}

void EditableSerialViewer::upload_config() {
    if (uploader_->running())
        return;
    if (!(is_serial_open_ && ser_ && ser_->is_open())) {
        //% "Warning"
        dialogs_->warning(this, qtTrId("upload_warning_title"),
                          //% "Please open the serial port first!"
                          qtTrId("upload_warning_text"));
        return;
    }
    delegate_->commit();           // an edit still open goes out with the upload
    dispatch_->hold_reports(true); // from the questions to the last frame
    uploader_->start(ser_.get());
    if (!uploader_->running())
        dispatch_->hold_reports(false);
}

void EditableSerialViewer::use_tips() {
    //% "User Guide:"
    dialogs_->information(
        this, qtTrId("help_title"),
        //% "1.Connect the module to your PC via USB\n2.Select the serial port of your module on the interface (if multiple options, judge which one is your module), then click \"Connect Module\"\n3.Place the module for 10s, then press and hold the button for 5s, the module LED will flash and send mapping data to the helper interface table\n4.The table on the interface is the configuration data, you can modify your mapping here\n5.Click the \"Upload CV Mapping to Module\" button\n6.Wait 10s, disconnect the module USB and reinstall it into your module rack for use\n"
        qtTrId("help_content"));
}

// ---- cell editors -------------------------------------------------------

bool EditableSerialViewer::on_cell_click(const QPoint& viewport_pos) {
    return table_->press_at(viewport_pos);
}

bool EditableSerialViewer::open_editor_at(const QModelIndex& index) {
    return table_->open_editor(index);
}

void EditableSerialViewer::save_entry() {
    if (qobject_cast<QLineEdit*>(editor()))
        delegate_->commit();
}

void EditableSerialViewer::save_combobox() {
    if (qobject_cast<QComboBox*>(editor()))
        delegate_->commit();
}

void EditableSerialViewer::cancel_editor() {
    delegate_->drop();
}

bool EditableSerialViewer::eventFilter(QObject* watched, QEvent* event) {
    if (port_combo_ && watched == port_combo_->lineEdit() &&
        event->type() == QEvent::MouseButtonPress) {
        port_combo_->showPopup();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- language -----------------------------------------------------------

void EditableSerialViewer::switch_language(int index) {
    language_->set_code(index == 0 ? LANG_ZH : LANG_EN);
    set_texts();           // the row labels follow through the model
    ports_->retranslate(); // the list and its selection stay
    update_port_description();
    //% "Language switched to {language} successfully"
    log(fill_placeholders(qtTrId("language_switched_log"),
                          //% "English"
                          {{u"language"_s, qtTrId("language_name")}}));
}

} // namespace kestavo
