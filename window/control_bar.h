// The control bar: the port list (with its label), Refresh, the connect
// button, Upload, the help button, the info label and the language list, in
// one row of a grid; where the window is too narrow for that row, Upload,
// the help button, the info label and the language list take a second row.
// It builds them, keeps the port list's details for screen readers and gives
// them their texts; the window connects the buttons to its operations.
#pragma once

#include "port_list.h"

#include <QGroupBox>

#include <functional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kestavo {

class PortListControl;

class ControlBar : public QGroupBox {
    Q_OBJECT
public:
    explicit ControlBar(std::function<QList<PortInfo>()> enumerate, QWidget* parent = nullptr);

    // Every text in the current language; connected: the connect button
    // reads Close Serial.
    void retranslate(bool connected);
    // The connect button's text follows the connection; Upload is offered
    // once a preset is loaded and no longer after a close.
    void set_connected(bool connected);
    void preset_loaded();
    // The keyboard's order: the bar's controls as the window shows them,
    // then next.
    void set_tab_order(QWidget* next);
    // The chosen port's details, as its tooltip shows them, for screen readers.
    void update_port_description();

    PortListControl* ports() const { return ports_; }
    QComboBox* port_combo() const { return port_combo_; }
    QComboBox* lang_combo() const { return lang_combo_; }
    QPushButton* refresh_btn() const { return refresh_btn_; }
    QPushButton* serial_btn() const { return serial_btn_; }
    QPushButton* upload_btn() const { return upload_btn_; }
    QPushButton* help_btn() const { return help_btn_; }
    bool two_rows() const { return two_rows_; }

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void set_serial_text(bool connected);

    PortListControl* ports_ = nullptr;
    QLabel* port_label_ = nullptr;
    QComboBox* port_combo_ = nullptr;
    QPushButton* refresh_btn_ = nullptr;
    QPushButton* serial_btn_ = nullptr;
    QPushButton* upload_btn_ = nullptr;
    QPushButton* help_btn_ = nullptr;
    QLabel* info_label_ = nullptr;
    QComboBox* lang_combo_ = nullptr;
    QLabel* lang_label_ = nullptr; // the list's name for screen readers
    QGridLayout* grid_ = nullptr;
    QHBoxLayout* second_row_ = nullptr;
    bool two_rows_ = false;

    // The widths the bar needs in one row and in two, from its items' texts.
    int one_row_width() const;
    int two_row_width() const;
    void arrange(bool two_rows);
    void fit(); // one row where the width allows
};

} // namespace kestavo
