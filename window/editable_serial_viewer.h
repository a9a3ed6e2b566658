// The editor's one window: control bar, mapping table and message log, the
// inbound dispatch, the connect, upload and help flows, the in-place cell
// editors and language switching.
#pragma once

#include "config_store.h"
#include "connecting_dialog.h"
#include "data_queue.h"
#include "dialogs.h"
#include "serial_link.h"
#include "text_catalogue.h"

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStandardItemModel;
class QTableView;
class QThread;
class QTimer;

namespace kestavo {

class CellEditorDelegate;

struct ViewerOptions {
    Dialogs* dialogs = nullptr; // null: real message boxes
    DataQueue* queue = &DATA_QUEUE;
    QString icon_path;                            // empty: res/icon.ico beside the program
    int tip_delay_ms = 6000;                      // from a successful open to the hold tip
    std::function<QStringList()> enumerate_ports; // null: the system's ports
};

class EditableSerialViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit EditableSerialViewer(ViewerOptions options = {}, QWidget* parent = nullptr);
    ~EditableSerialViewer() override;

    // Start-up and dispatch
    void refresh_serial_ports();
    void log(const QString& content, bool is_error = false,
             const QString& source = fixed::SOURCE_HELPER);
    void check_data_queue();
    void update_table(const QList<TableRow>& table_rows, const QString& mode_tag);
    void on_close();

    // Connection, upload and help
    void toggle_serial();
    void show_next_tip();
    void upload_config();
    void use_tips();

    // Cell editors
    bool on_cell_click(const QPoint& viewport_pos);
    void create_entry_editor(const QModelIndex& index, const QString& current_value);
    void create_combobox_editor(const QModelIndex& index, const QString& current_value);
    void save_entry();
    void save_combobox();
    void cancel_editor();
    bool open_editor_at(const QModelIndex& index);

    // Language
    void switch_language(int index);

    // State, read by tests and by the benchmarks
    const QString& current_lang() const { return current_lang_; }
    bool is_serial_open() const { return is_serial_open_; }
    SerialLink* ser() const { return ser_.get(); }
    QThread* receive_thread() const { return receive_thread_; }
    QWidget* editor() const { return editor_; }
    ConfigStore& config_data() { return config_data_; }
    QString port_var() const;
    ConnectingDialog* connecting_dialog() const { return loading_; }

    // Widgets
    QGroupBox* control_frame = nullptr;
    QComboBox* lang_combo = nullptr;
    QLabel* port_label = nullptr;
    QComboBox* port_combo = nullptr;
    QPushButton* refresh_btn = nullptr;
    QPushButton* serial_btn = nullptr;
    QPushButton* upload_btn = nullptr;
    QPushButton* help_btn = nullptr;
    QLabel* info_label = nullptr;
    QGroupBox* table_frame = nullptr;
    QTableView* table = nullptr;
    QScrollBar* table_scroll = nullptr;
    QStandardItemModel* table_model = nullptr;
    QGroupBox* log_frame = nullptr;
    QPlainTextEdit* log_text = nullptr;

    static constexpr int COL_PRESET_CV = 0, COL_MIDI_CH = 1, COL_MSG_TYPE = 2, COL_PARAM = 3;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CellEditorDelegate;
    QString tr_text(const QString& key) const;
    LabelPrefixes prefixes() const;
    void build_control_bar();
    void build_table_frame();
    void build_log_frame();
    void set_texts();
    void fit_columns();
    void load_icon();
    void close_editor_widget(QWidget* widget, bool revert);
    void drop_editor();
    void on_editor_focus_out(QWidget* widget, Qt::FocusReason reason);

    ViewerOptions options_;
    std::unique_ptr<Dialogs> own_dialogs_;
    Dialogs* dialogs_ = nullptr;
    DataQueue* queue_ = nullptr;

    QString current_lang_;
    ConfigStore config_data_;
    std::unique_ptr<SerialLink> ser_;
    bool is_serial_open_ = false;
    QThread* receive_thread_ = nullptr;

    QPointer<QWidget> editor_;
    QPersistentModelIndex editor_index_;
    bool dropping_editor_ = false;
    CellEditorDelegate* delegate_ = nullptr;

    QPointer<ConnectingDialog> loading_;
    QTimer* poll_timer_ = nullptr;
    QTimer* tip_timer_ = nullptr;
};

} // namespace kestavo
