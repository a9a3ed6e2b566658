// The editor's one window. It builds the control bar, the mapping table and
// the message log, wires them to the parts that do the work (the document
// and its model, the connection, the inbound dispatch, the uploader, the
// file and mapping actions, the menus) and keeps the user's operations as
// entry points: connecting, uploading, help, the cell editors and language
// switching.
#pragma once

#include "cell_editor_delegate.h"
#include "compare_actions.h"
#include "connecting_dialog.h"
#include "dialogs.h"
#include "file_actions.h"
#include "language.h"
#include "mapping_model.h"
#include "mapping_table_view.h"
#include "message_log.h"
#include "module_connection.h"
#include "port_list.h"
#include "sheet_actions.h"
#include "uploader.h"

#include <QComboBox>

#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class QThread;
class QTimer;

namespace kestavo {

class CellEditorDelegate;
class ConfigStore;
struct CvEntry;
class DataQueue;
class FileActions;
class HistoryDialog;
class HistoryKeeper;
class InboundDispatch;
class ModuleConversation;
class Appearance;
class CompareDialog;
class ControlBar;
class Language;
class CompareActions;
class HistoryActions;
class ModuleConnection;
class WindowMenus;
class HelpActions;
class MappingTableView;
class MessageLog;
class PortListControl;
class SerialLink;
class Uploader;

struct ViewerOptions {
    Dialogs* dialogs = nullptr;                       // null: real message boxes
    DataQueue* queue = nullptr;                       // null: DATA_QUEUE
    QString icon_path;                                // empty: res/icon.ico beside the program
    int tip_delay_ms = 6000;                          // from a successful open to the hold tip
    std::function<QList<PortInfo>()> enumerate_ports; // null: the platform's ports
    // The port list follows ports that come and go: when one of these folders
    // changes (cheap: no work while nothing happens), else by a poll every
    // port_poll_ms (0: never).
    QStringList watch_paths;
    int port_poll_ms = 2000;
    // Shown instead of running the compare view (tests); empty: exec().
    std::function<void(CompareDialog&)> on_compare;
    // Shown instead of running the module history view (tests); empty: exec().
    std::function<void(HistoryDialog&)> on_history;
    // Where the module history is kept; empty: the owner's data folder.
    QString history_root;
};

class EditableSerialViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit EditableSerialViewer(ViewerOptions options = {}, QWidget* parent = nullptr);
    ~EditableSerialViewer() override;

    // Start-up and dispatch
    void refresh_serial_ports();
    void log(const QString& content, bool is_error = false, const QString& source = SOURCE_HELPER);
    void check_data_queue();
    void update_table(const QString& mode_tag, int len_rows);
    void on_close();

    // Connection, upload and help
    void toggle_serial();
    void show_next_tip();
    void upload_config();
    void use_tips();

    // Cell editors
    bool on_cell_click(const QPoint& viewport_pos);
    bool open_editor_at(const QModelIndex& index);
    void save_entry();    // commits the open text editor
    void save_combobox(); // commits the open type list
    void cancel_editor();

    // Language
    void switch_language(int index);

    // Mapping files
    bool open_file(const QString& path) { return files_->open(path); }
    // The program's arguments: a file name after the program's opens it.
    void open_arguments(const QStringList& arguments) {
        if (arguments.size() > 1)
            open_file(arguments.at(1));
    }
    bool save_file() {
        return files_->save();
    } // to the file last opened or saved, else as save_file_as
    bool save_file_as() { return files_->save_as(); } // asks for the file
    // What loading a file would change: the table against a file, or two
    // files against each other (no module needed).
    void compare_with_file(const QString& path = {}) { actions_->compare_with_file(path); }
    void compare_two_files(const QString& a = {}, const QString& b = {}) {
        actions_->compare_two_files(a, b);
    }
    // What every module held: its entries, to open, compare or take.
    void show_module_history();
    HistoryKeeper* history_keeper() const { return keeper_; }
    // The mapping sheet of the table: to a PDF, HTML or CSV file, or printed.
    bool export_sheet(const QString& path = {}) { return sheet_->export_sheet(path); }
    void print_sheet() { sheet_->print_sheet(); }
    // Names the preset of the current row (asks for the name).
    void name_preset() { table_->name_preset(); }
    const QString& current_file() const { return files_->path(); }

    // The window's state under its specified names, and the mapping and the
    // upload it wires (widgets are found by their object names).
    const QString& current_lang() const { return language_->code(); }
    bool is_serial_open() const { return connection_->is_open(); }
    SerialLink* ser() const { return connection_->link(); }
    QThread* receive_thread() const { return connection_->receive_thread(); }
    QWidget* editor() const { return delegate_->open_editor(); }
    const ConfigStore& config_data() const { return model_->store(); }
    MappingModel* mapping() const { return model_; }
    QString port_var() const { return port_combo_->currentText(); }
    ConnectingDialog* connecting_dialog() const { return connection_->connecting_dialog(); }
    bool uploading() const { return uploader_->running(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A new translator: every text anew.
    void changeEvent(QEvent* event) override;

private:
    QWidget* build_table_frame();
    QWidget* build_log_frame();
    void set_texts();

    ViewerOptions options_;
    std::unique_ptr<Dialogs> own_dialogs_;
    std::unique_ptr<Dialogs> bounded_dialogs_;
    Dialogs* dialogs_ = nullptr;
    DataQueue* queue_ = nullptr;
    Language* language_ = nullptr;
    MappingModel* model_ = nullptr;
    ModuleConversation* conversation_ = nullptr;
    InboundDispatch* dispatch_ = nullptr;
    Uploader* uploader_ = nullptr;

    ModuleConnection* connection_ = nullptr;

    ControlBar* bar_ = nullptr;
    QComboBox* lang_combo_ = nullptr;
    QComboBox* port_combo_ = nullptr;
    QPushButton* refresh_btn_ = nullptr;
    QPushButton* serial_btn_ = nullptr;
    QPushButton* upload_btn_ = nullptr;
    QPushButton* help_btn_ = nullptr;
    QGroupBox* table_frame_ = nullptr;
    MappingTableView* table_ = nullptr;
    CellEditorDelegate* delegate_ = nullptr;
    QGroupBox* log_frame_ = nullptr;
    MessageLog* log_text_ = nullptr;

    Appearance* appearance_ = nullptr;
    WindowMenus* menus_ = nullptr;
    HelpActions* help_ = nullptr;
    FileActions* files_ = nullptr;
    CompareActions* actions_ = nullptr;
    HistoryActions* history_ = nullptr;
    SheetActions* sheet_ = nullptr;
    HistoryKeeper* keeper_ = nullptr;

    PortListControl* ports_ = nullptr;
};

} // namespace kestavo
