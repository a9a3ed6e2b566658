#include "editable_serial_viewer.h"

#include "appearance.h"
#include "bounded_dialogs.h"
#include "cell_editor_delegate.h"
#include "compare_actions.h"
#include "control_bar.h"
#include "data_queue.h"
#include "document_log.h"
#include "file_actions.h"
#include "help_actions.h"
#include "history_actions.h"
#include "history_keeper.h"
#include "inbound_dispatch.h"
#include "language.h"
#include "mapping_table_view.h"
#include "message_log.h"
#include "midi_names.h"
#include "module_connection.h"
#include "module_conversation.h"
#include "plain_tool_tips.h"
#include "port_list_control.h"
#include "uploader.h"
#include "window_icon.h"
#include "window_menus.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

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
    PlainToolTips::install(); // names and ports' texts come from others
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
    bar_ = new ControlBar(options_.enumerate_ports
                              ? options_.enumerate_ports
                              : std::function<QList<PortInfo>()>(enumerate_ports));
    ports_ = bar_->ports();
    port_combo_ = bar_->port_combo();
    lang_combo_ = bar_->lang_combo();
    refresh_btn_ = bar_->refresh_btn();
    serial_btn_ = bar_->serial_btn();
    upload_btn_ = bar_->upload_btn();
    help_btn_ = bar_->help_btn();
    connect(refresh_btn_, &QPushButton::clicked, this, &EditableSerialViewer::refresh_serial_ports);
    connect(serial_btn_, &QPushButton::clicked, this, &EditableSerialViewer::toggle_serial);
    connect(upload_btn_, &QPushButton::clicked, this, &EditableSerialViewer::upload_config);
    connect(help_btn_, &QPushButton::clicked, this, &EditableSerialViewer::use_tips);
    connect(lang_combo_, &QComboBox::activated, this, &EditableSerialViewer::switch_language);
    column->addWidget(with_margins(bar_, 10, 5, 10, 5), 0);
    column->addWidget(with_margins(build_table_frame(), 10, 10, 10, 10), 1);
    column->addWidget(with_margins(build_log_frame(), 10, 5, 10, 5), 0);
    // On a screen too small for the frames at their least, the window
    // scrolls, and every control can still be reached.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"window_scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of its own in the Tab order
    scroll->setWidget(central);
    setCentralWidget(scroll);

    bar_->set_tab_order(table_);

    MappingDocument* document = &model_->document();
    // The one conversation with the module: the dispatch gives it the lines,
    // the uploader and the keeper are the window's side of it.
    conversation_ = new ModuleConversation(*document, this);
    dispatch_ = new InboundDispatch(*queue_, *conversation_, *log_text_, this);
    connect(dispatch_, &InboundDispatch::report_loaded, this, &EditableSerialViewer::update_table);
    new DocumentLog(*model_, *log_text_, this);
    uploader_ = new Uploader(*conversation_, *log_text_, *dialogs_, this, [this] {
        return connection_ && connection_->usable() ? connection_->link() : nullptr;
    });
    uploader_->setParent(this);
    connect(uploader_, &Uploader::about_to_start, delegate_, &CellEditorDelegate::commit);
    // The title's mark follows the document through edits, undo and redo.
    connect(document, &MappingDocument::modified_changed, this, &QWidget::setWindowModified);
    files_ = new FileActions(*model_, *log_text_, *dialogs_, this);
    files_->setParent(this);
    actions_ = new CompareActions(*model_, *table_, *files_, *log_text_, *dialogs_, this,
                                  options_.on_compare);
    sheet_ = new SheetActions(*model_, *files_, *log_text_, *dialogs_, this);
    connect(sheet_, &SheetActions::about_to_read, delegate_, &CellEditorDelegate::commit);
    const QString history_root =
        options_.history_root.isEmpty() ? ModuleHistory::default_root() : options_.history_root;
    keeper_ = new HistoryKeeper(*conversation_, *log_text_, ModuleHistory(history_root), this);
    history_ = new HistoryActions(*keeper_, *model_, *table_, *files_, *actions_, *log_text_, this,
                                  options_.on_history);
    conversation_->set_never_read([this] { return keeper_->never_read(); });
    connect(files_, &FileActions::preset_loaded, this, &EditableSerialViewer::update_table);
    connect(files_, &FileActions::about_to_write, delegate_, &CellEditorDelegate::commit);
    connect(files_, &FileActions::recent_changed, this, [this] { menus_->update_recent(); });
    connect(table_, &MappingTableView::refused, this,
            [this](const QString& text) { log(text, true); });
    model_->set_param_describer(midi_meaning);
    help_ = new HelpActions(*dialogs_, *language_, history_root, this);
    menus_ = new WindowMenus(*this, *files_, *actions_, *history_, *sheet_, *document, *table_,
                             *appearance_, *help_);
    set_texts();

    // 4. presses on the table go to the cell editors first (the table's own)

    // 5. the port list
    refresh_serial_ports();

    // 6. the inbound poll
    check_data_queue();

    ports_->follow(options_.watch_paths, options_.port_poll_ms);
    connection_ = new ModuleConnection(*queue_, *ports_, *log_text_, options_.tip_delay_ms, this);
    connect(connection_, &ModuleConnection::box, this,
            [this](ModuleConnection::Box kind, const QString& title, const QString& text) {
                if (kind == ModuleConnection::Box::Error)
                    dialogs_->error(this, title, text);
                else if (kind == ModuleConnection::Box::Warning)
                    dialogs_->warning(this, title, text);
                else
                    dialogs_->information(this, title, text);
            });
    connect(connection_, &ModuleConnection::opened, this, [this] {
        bar_->set_connected(true);
        dispatch_->new_stream();
        keeper_->set_port(connection_->module());
    });
    connect(connection_, &ModuleConnection::closing, this, [this] {
        // An upload under way stops before its next frame; what the module
        // sent before the close is taken, then its answers are no longer
        // awaited, and no box blames the module for them. What an earlier
        // upload is read back against belongs to this connection.
        uploader_->stop(true);
        dispatch_->drain(InboundDispatch::POLL_BUDGET_MS);
        uploader_->stop_listening();
        model_->document().end_read_back();
    });
    connect(connection_, &ModuleConnection::closed, this, [this] {
        bar_->set_connected(false);
        keeper_->set_module({});
    });
    connect(connection_, &ModuleConnection::link_lost, this, [this] {
        // The line opened anew (the module back after its restart) carries
        // no answer to a frame sent on the one before.
        uploader_->stop(true);
        dispatch_->drain(InboundDispatch::POLL_BUDGET_MS);
        uploader_->stop_listening();
    });
    connect(connection_, &ModuleConnection::tip_shown, this, [this] {
        // The keyboard goes back where the user pressed Connect.
        activateWindow();
        serial_btn_->setFocus(Qt::OtherFocusReason);
    });

    // 7. the icon
    if (const QString failure = set_window_icon(*this, options_.icon_path); !failure.isEmpty())
        //% "Window icon load failed (does not affect function): {reason}"
        log(fill_placeholders(qtTrId("icon_failed_log"), {{u"reason"_s, failure}}), true);

    // The keyboard starts at the first control of the bar.
    lang_combo_->setFocus(Qt::OtherFocusReason);
}

EditableSerialViewer::~EditableSerialViewer() {
    // The undo stack is cleared as it goes, after the rest of the window:
    // the document tells this window nothing any more.
    model_->document().disconnect(this);
    uploader_->stop(false);
    delete connection_; // the link, before the window's parts it writes to
}

// ---- building -----------------------------------------------------------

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
    files_->update_title();
    //% "CV Mapping Configuration Data"
    table_frame_->setTitle(qtTrId("table_frame_text"));
    //% "Notification"
    log_frame_->setTitle(qtTrId("log_frame_text"));
    bar_->retranslate(connection_ && connection_->is_open());
    //% "Messages"
    log_text_->setAccessibleName(qtTrId("a11y_log"));
    menus_->retranslate();
    table_->retranslate();
}

void EditableSerialViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && menus_) {
        set_texts();
        ports_->retranslate();
    }
    QMainWindow::changeEvent(event);
}

// ---- start-up and dispatch ----------------------------------------------

void EditableSerialViewer::refresh_serial_ports() {
    ports_->refresh();
    bar_->update_port_description(); // the list was refilled without its signals
    //% "Serial port list refreshed"
    log(qtTrId("ports_refreshed_log"));
}

void EditableSerialViewer::log(const QString& content, bool is_error, const QString& source) {
    log_text_->log(content, is_error, source);
}

void EditableSerialViewer::check_data_queue() {
    dispatch_->poll();
}

void EditableSerialViewer::update_table(const QString& mode_tag, int len_rows) {
    // The model has put the rows in already.
    //% "{mode_tag} config loaded ({len_rows} CV channels)"
    log(fill_placeholders(qtTrId("load_config_log"),
                          {{u"mode_tag"_s, mode_tag}, {u"len_rows"_s, QString::number(len_rows)}}));
    bar_->preset_loaded();
}

void EditableSerialViewer::closeEvent(QCloseEvent* event) {
    // The module is never left half written by a close: the upload's last
    // frame goes first. Unsaved edits are asked about.
    //% "The mapping has edits not saved to a file. Save them before closing?"
    if (uploader_->hold_close(this) || !files_->settle_unsaved(qtTrId("unsaved_text"))) {
        event->ignore();
        return;
    }
    on_close();
    event->accept();
}

// ---- connection, upload and help ----------------------------------------

void EditableSerialViewer::toggle_serial() {
    if (connection_->is_open()) {
        connection_->close();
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
    connection_->open(port);
}

void EditableSerialViewer::show_next_tip() {
    connection_->show_next_tip();
}

void EditableSerialViewer::on_close() {
    uploader_->stop(false); // no frame goes out after the window
    connection_->shut_down();
}

void EditableSerialViewer::upload_config() {
    uploader_->press();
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

// ---- language -----------------------------------------------------------

void EditableSerialViewer::switch_language(int index) {
    language_->set_code(index == 0 ? LANG_ZH : LANG_EN);
    set_texts();           // the row labels follow through the model
    ports_->retranslate(); // the list and its selection stay
    bar_->update_port_description();
    //% "Language switched to {language} successfully"
    log(fill_placeholders(qtTrId("language_switched_log"),
                          //% "English"
                          {{u"language"_s, qtTrId("language_name")}}));
}

void EditableSerialViewer::show_module_history() {
    history_->show_history();
}

} // namespace kestavo
