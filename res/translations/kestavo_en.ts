<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="link_held_by">
        <source>the port %1 is busy: it is held by %2</source>
        <translation>the port %1 is busy: it is held by %2</translation>
    </message>
    <message id="link_dtr_rts">
        <source>cannot assert DTR and RTS on %1</source>
        <translation>cannot assert DTR and RTS on %1</translation>
    </message>
    <message id="link_port_stopped">
        <source>the port stopped working: %1</source>
        <translation>the port stopped working: %1</translation>
    </message>
    <message id="link_not_open">
        <source>the port is not open</source>
        <translation>the port is not open</translation>
    </message>
    <message id="link_write_timeout">
        <source>the write did not complete within %1 s</source>
        <translation>the write did not complete within %1 s</translation>
    </message>
    <message id="link_receive_error">
        <source>Serial receive error: %1</source>
        <translation>Serial receive error: %1</translation>
    </message>
    <message id="link_no_port">
        <source>the port %1 does not exist (%2)</source>
        <translation>the port %1 does not exist (%2)</translation>
    </message>
    <message id="link_busy">
        <source>the port %1 is busy or access is denied; another program may be using it (%2)</source>
        <translation>the port %1 is busy or access is denied; another program may be using it (%2)</translation>
    </message>
    <message id="link_already_open">
        <source>the port %1 is already open (%2)</source>
        <translation>the port %1 is already open (%2)</translation>
    </message>
    <message id="link_removed">
        <source>the device %1 was removed</source>
        <translation>the device %1 was removed</translation>
    </message>
    <message id="link_unavailable">
        <source>the device %1 became unavailable (%2)</source>
        <translation>the device %1 became unavailable (%2)</translation>
    </message>
    <message id="link_read_error">
        <source>the device stopped answering: the cable may have been pulled or the device hung up</source>
        <translation>the device stopped answering: the cable may have been pulled or the device hung up</translation>
    </message>
    <message id="link_write_error">
        <source>writing to the device failed (%1)</source>
        <translation>writing to the device failed (%1)</translation>
    </message>
    <message id="link_timeout">
        <source>the operation timed out</source>
        <translation>the operation timed out</translation>
    </message>
    <message id="link_unknown">
        <source>unknown serial port error</source>
        <translation>unknown serial port error</translation>
    </message>
    <message id="link_closed">
        <source>the port is closed</source>
        <translation>the port is closed</translation>
    </message>
    <message id="file_short_write">
        <source>the file could not be written in full</source>
        <translation>the file could not be written in full</translation>
    </message>
    <message id="midi_cc_0">
        <source>Bank Select</source>
        <translation>Bank Select</translation>
    </message>
    <message id="midi_cc_1">
        <source>Modulation</source>
        <translation>Modulation</translation>
    </message>
    <message id="midi_cc_2">
        <source>Breath Controller</source>
        <translation>Breath Controller</translation>
    </message>
    <message id="midi_cc_4">
        <source>Foot Controller</source>
        <translation>Foot Controller</translation>
    </message>
    <message id="midi_cc_5">
        <source>Portamento Time</source>
        <translation>Portamento Time</translation>
    </message>
    <message id="midi_cc_6">
        <source>Data Entry</source>
        <translation>Data Entry</translation>
    </message>
    <message id="midi_cc_7">
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message id="midi_cc_8">
        <source>Balance</source>
        <translation>Balance</translation>
    </message>
    <message id="midi_cc_10">
        <source>Pan</source>
        <translation>Pan</translation>
    </message>
    <message id="midi_cc_11">
        <source>Expression</source>
        <translation>Expression</translation>
    </message>
    <message id="midi_cc_12">
        <source>Effect Control 1</source>
        <translation>Effect Control 1</translation>
    </message>
    <message id="midi_cc_13">
        <source>Effect Control 2</source>
        <translation>Effect Control 2</translation>
    </message>
    <message id="midi_cc_16">
        <source>General Purpose Controller 1</source>
        <translation>General Purpose Controller 1</translation>
    </message>
    <message id="midi_cc_17">
        <source>General Purpose Controller 2</source>
        <translation>General Purpose Controller 2</translation>
    </message>
    <message id="midi_cc_18">
        <source>General Purpose Controller 3</source>
        <translation>General Purpose Controller 3</translation>
    </message>
    <message id="midi_cc_19">
        <source>General Purpose Controller 4</source>
        <translation>General Purpose Controller 4</translation>
    </message>
    <message id="midi_cc_64">
        <source>Sustain Pedal</source>
        <translation>Sustain Pedal</translation>
    </message>
    <message id="midi_cc_65">
        <source>Portamento On/Off</source>
        <translation>Portamento On/Off</translation>
    </message>
    <message id="midi_cc_66">
        <source>Sostenuto Pedal</source>
        <translation>Sostenuto Pedal</translation>
    </message>
    <message id="midi_cc_67">
        <source>Soft Pedal</source>
        <translation>Soft Pedal</translation>
    </message>
    <message id="midi_cc_68">
        <source>Legato Footswitch</source>
        <translation>Legato Footswitch</translation>
    </message>
    <message id="midi_cc_69">
        <source>Hold 2</source>
        <translation>Hold 2</translation>
    </message>
    <message id="midi_cc_70">
        <source>Sound Variation</source>
        <translation>Sound Variation</translation>
    </message>
    <message id="midi_cc_71">
        <source>Resonance (Timbre)</source>
        <translation>Resonance (Timbre)</translation>
    </message>
    <message id="midi_cc_72">
        <source>Release Time</source>
        <translation>Release Time</translation>
    </message>
    <message id="midi_cc_73">
        <source>Attack Time</source>
        <translation>Attack Time</translation>
    </message>
    <message id="midi_cc_74">
        <source>Brightness (Cutoff)</source>
        <translation>Brightness (Cutoff)</translation>
    </message>
    <message id="midi_cc_75">
        <source>Decay Time</source>
        <translation>Decay Time</translation>
    </message>
    <message id="midi_cc_76">
        <source>Vibrato Rate</source>
        <translation>Vibrato Rate</translation>
    </message>
    <message id="midi_cc_77">
        <source>Vibrato Depth</source>
        <translation>Vibrato Depth</translation>
    </message>
    <message id="midi_cc_78">
        <source>Vibrato Delay</source>
        <translation>Vibrato Delay</translation>
    </message>
    <message id="midi_cc_79">
        <source>Sound Controller 10</source>
        <translation>Sound Controller 10</translation>
    </message>
    <message id="midi_cc_80">
        <source>General Purpose Controller 5</source>
        <translation>General Purpose Controller 5</translation>
    </message>
    <message id="midi_cc_81">
        <source>General Purpose Controller 6</source>
        <translation>General Purpose Controller 6</translation>
    </message>
    <message id="midi_cc_82">
        <source>General Purpose Controller 7</source>
        <translation>General Purpose Controller 7</translation>
    </message>
    <message id="midi_cc_83">
        <source>General Purpose Controller 8</source>
        <translation>General Purpose Controller 8</translation>
    </message>
    <message id="midi_cc_84">
        <source>Portamento Control</source>
        <translation>Portamento Control</translation>
    </message>
    <message id="midi_cc_88">
        <source>High Resolution Velocity Prefix</source>
        <translation>High Resolution Velocity Prefix</translation>
    </message>
    <message id="midi_cc_91">
        <source>Reverb Depth</source>
        <translation>Reverb Depth</translation>
    </message>
    <message id="midi_cc_92">
        <source>Tremolo Depth</source>
        <translation>Tremolo Depth</translation>
    </message>
    <message id="midi_cc_93">
        <source>Chorus Depth</source>
        <translation>Chorus Depth</translation>
    </message>
    <message id="midi_cc_94">
        <source>Detune Depth</source>
        <translation>Detune Depth</translation>
    </message>
    <message id="midi_cc_95">
        <source>Phaser Depth</source>
        <translation>Phaser Depth</translation>
    </message>
    <message id="midi_cc_96">
        <source>Data Increment</source>
        <translation>Data Increment</translation>
    </message>
    <message id="midi_cc_97">
        <source>Data Decrement</source>
        <translation>Data Decrement</translation>
    </message>
    <message id="midi_cc_98">
        <source>NRPN LSB</source>
        <translation>NRPN LSB</translation>
    </message>
    <message id="midi_cc_99">
        <source>NRPN MSB</source>
        <translation>NRPN MSB</translation>
    </message>
    <message id="midi_cc_100">
        <source>RPN LSB</source>
        <translation>RPN LSB</translation>
    </message>
    <message id="midi_cc_101">
        <source>RPN MSB</source>
        <translation>RPN MSB</translation>
    </message>
    <message id="midi_cc_120">
        <source>All Sound Off</source>
        <translation>All Sound Off</translation>
    </message>
    <message id="midi_cc_121">
        <source>Reset All Controllers</source>
        <translation>Reset All Controllers</translation>
    </message>
    <message id="midi_cc_122">
        <source>Local Control</source>
        <translation>Local Control</translation>
    </message>
    <message id="midi_cc_123">
        <source>All Notes Off</source>
        <translation>All Notes Off</translation>
    </message>
    <message id="midi_cc_124">
        <source>Omni Mode Off</source>
        <translation>Omni Mode Off</translation>
    </message>
    <message id="midi_cc_125">
        <source>Omni Mode On</source>
        <translation>Omni Mode On</translation>
    </message>
    <message id="midi_cc_126">
        <source>Mono Mode On</source>
        <translation>Mono Mode On</translation>
    </message>
    <message id="midi_cc_127">
        <source>Poly Mode On</source>
        <translation>Poly Mode On</translation>
    </message>
    <message id="midi_cc_lsb">
        <source>{name} (LSB)</source>
        <translation>{name} (LSB)</translation>
    </message>
    <message id="log_shortened_mark">
        <source>… (shortened, {len} characters in all)</source>
        <translation>… (shortened, {len} characters in all)</translation>
    </message>
    <message id="batch_refused_title">
        <source>Not Done</source>
        <translation>Not Done</translation>
    </message>
    <message id="connection_lost_log">
        <source>The module&apos;s port {port} is gone: waiting for the module to come back (Close Serial stops waiting)</source>
        <translation>The module&apos;s port {port} is gone: waiting for the module to come back (Close Serial stops waiting)</translation>
    </message>
    <message id="control_frame_text">
        <source>Module Connection:</source>
        <translation>Module Connection:</translation>
    </message>
    <message id="table_frame_text">
        <source>CV Mapping Configuration Data</source>
        <translation>CV Mapping Configuration Data</translation>
    </message>
    <message id="log_frame_text">
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
    <message id="port_label">
        <source>Module Port:</source>
        <translation>Module Port:</translation>
    </message>
    <message id="refresh_btn">
        <source>Refresh Port List</source>
        <translation>Refresh Port List</translation>
    </message>
    <message id="serial_btn_disconnect">
        <source>Close Serial</source>
        <translation>Close Serial</translation>
    </message>
    <message id="serial_btn_connect">
        <source>Connect Module</source>
        <translation>Connect Module</translation>
    </message>
    <message id="upload_btn">
        <source>Upload to Module</source>
        <translation>Upload to Module</translation>
    </message>
    <message id="help_btn">
        <source>User Guide</source>
        <translation>User Guide</translation>
    </message>
    <message id="info_label">
        <source>Drovanel Modular</source>
        <translation>Drovanel Modular</translation>
    </message>
    <message id="lang_entry_zh">
        <source>Chinese, in Chinese</source>
        <translation>中文</translation>
    </message>
    <message id="lang_entry_en">
        <source>EN</source>
        <translation>EN</translation>
    </message>
    <message id="table_col1">
        <source>Preset(4 presets switched by button)-CV Channel</source>
        <translation>Preset(4 presets switched by button)-CV Channel</translation>
    </message>
    <message id="table_col2">
        <source>MIDI Channel(1-16)</source>
        <translation>MIDI Channel(1-16)</translation>
    </message>
    <message id="table_col3">
        <source>Message Type</source>
        <translation>Message Type</translation>
    </message>
    <message id="table_col4">
        <source>Parameter(CC Channel)(0-255)</source>
        <translation>Parameter(CC Channel)(0-255)</translation>
    </message>
    <message id="preset_prefix">
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message id="cv_prefix">
        <source>CV</source>
        <translation>CV</translation>
    </message>
    <message id="unsent_tooltip">
        <source>Not on the module: this value differs from what the module last reported or confirmed</source>
        <translation>Not on the module: this value differs from what the module last reported or confirmed</translation>
    </message>
    <message id="read_back_tooltip">
        <source>Uploaded {uploaded}, but the module reads back this value</source>
        <translation>Uploaded {uploaded}, but the module reads back this value</translation>
    </message>
    <message id="menu_file">
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message id="menu_edit">
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message id="menu_recent">
        <source>&amp;Recent Files</source>
        <translation>&amp;Recent Files</translation>
    </message>
    <message id="action_open">
        <source>&amp;Open…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message id="action_save">
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message id="action_save_as">
        <source>Save &amp;As…</source>
        <translation>Save &amp;As…</translation>
    </message>
    <message id="action_quit">
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message id="window_title">
        <source>Kestavo Mapping Edit &amp; Upload Tool v1.0</source>
        <translation>Kestavo Mapping Edit &amp; Upload Tool v1.0</translation>
    </message>
    <message id="icon_failed_log">
        <source>Window icon load failed (does not affect function): {reason}</source>
        <translation>Window icon load failed (does not affect function): {reason}</translation>
    </message>
    <message id="action_undo">
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message id="action_redo">
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message id="read_back_equal_log">
        <source>Read back: the module holds what was uploaded ({count}/{count} presets)</source>
        <translation>Read back: the module holds what was uploaded ({count}/{count} presets)</translation>
    </message>
    <message id="read_back_diff_log">
        <source>Read back: {place} {field} uploaded {uploaded}, module holds {held}</source>
        <translation>Read back: {place} {field} uploaded {uploaded}, module holds {held}</translation>
    </message>
    <message id="batch_done_log" numerus="yes">
        <source>{operation}: %n value(s) changed</source>
        <translation>
            <numerusform>{operation}: %n value changed</numerusform>
            <numerusform>{operation}: %n values changed</numerusform>
        </translation>
    </message>
    <message id="batch_undone_log" numerus="yes">
        <source>Undone: {operation} (%n value(s) restored)</source>
        <translation>
            <numerusform>Undone: {operation} (%n value restored)</numerusform>
            <numerusform>Undone: {operation} (%n values restored)</numerusform>
        </translation>
    </message>
    <message id="batch_redone_log" numerus="yes">
        <source>Redone: {operation} (%n value(s) changed)</source>
        <translation>
            <numerusform>Redone: {operation} (%n value changed)</numerusform>
            <numerusform>Redone: {operation} (%n values changed)</numerusform>
        </translation>
    </message>
    <message id="report_replaced_undo">
        <source>module report of {mode}</source>
        <translation>module report of {mode}</translation>
    </message>
    <message id="report_replaced_log" numerus="yes">
        <source>The module&apos;s report of {mode} replaced %n value(s) not on the module; Ctrl+Z restores them</source>
        <translation>
            <numerusform>The module&apos;s report of {mode} replaced %n value not on the module; Ctrl+Z restores it</numerusform>
            <numerusform>The module&apos;s report of {mode} replaced %n values not on the module; Ctrl+Z restores them</numerusform>
        </translation>
    </message>
    <message id="ports_refreshed_log">
        <source>Serial port list refreshed</source>
        <translation>Serial port list refreshed</translation>
    </message>
    <message id="port_none">
        <source>none</source>
        <translation>none</translation>
    </message>
    <message id="port_list_changed_log">
        <source>Port list changed: added {added}; removed {removed}</source>
        <translation>Port list changed: added {added}; removed {removed}</translation>
    </message>
    <message id="load_config_log">
        <source>{mode_tag} config loaded ({len_rows} CV channels)</source>
        <translation>{mode_tag} config loaded ({len_rows} CV channels)</translation>
    </message>
    <message id="midi_out_of_range">
        <source>outside the MIDI range 0-127</source>
        <translation>outside the MIDI range 0-127</translation>
    </message>
    <message id="midi_cc_tooltip">
        <source>Controller {number}: {name}</source>
        <translation>Controller {number}: {name}</translation>
    </message>
    <message id="midi_cc_undefined">
        <source>undefined</source>
        <translation>undefined</translation>
    </message>
    <message id="midi_note_tooltip">
        <source>Note {note} (counting 60 = C4)</source>
        <translation>Note {note} (counting 60 = C4)</translation>
    </message>
    <message id="midi_range_warning">
        <source>MIDI channel must be 1-16, original input {old_val} automatically corrected to 1</source>
        <translation>MIDI channel must be 1-16, original input {old_val} automatically corrected to 1</translation>
    </message>
    <message id="param_range_warning">
        <source>Parameter must be 0-255, original input {old_val} automatically corrected to 1</source>
        <translation>Parameter must be 0-255, original input {old_val} automatically corrected to 1</translation>
    </message>
    <message id="update_config_log">
        <source>Update mapping config: {preset_cv} → {config_data}</source>
        <translation>Update mapping config: {preset_cv} → {config_data}</translation>
    </message>
    <message id="upload_close_wait_log">
        <source>An upload is under way: the window closes after its last frame</source>
        <translation>An upload is under way: the window closes after its last frame</translation>
    </message>
    <message id="unsaved_text">
        <source>The mapping has edits not saved to a file. Save them before closing?</source>
        <translation>The mapping has edits not saved to a file. Save them before closing?</translation>
    </message>
    <message id="connect_warning_title">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="connect_warning_text">
        <source>Please select a serial port to connect the module</source>
        <translation>Please select a serial port to connect the module</translation>
    </message>
    <message id="loading_title">
        <source>Connecting</source>
        <translation>Connecting</translation>
    </message>
    <message id="loading_text">
        <source>Connecting to module...</source>
        <translation>Connecting to module...</translation>
    </message>
    <message id="port_permission_error">
        <source>No permission to open the port {port}. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again.</source>
        <translation>No permission to open the port {port}. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again.</translation>
    </message>
    <message id="connect_error_title">
        <source>Connection Failed! Error</source>
        <translation>Connection Failed! Error</translation>
    </message>
    <message id="connect_error_text">
        <source>Serial port open failed: </source>
        <translation>Serial port open failed: </translation>
    </message>
    <message id="open_failed_log">
        <source>Serial port open failed: {reason}</source>
        <translation>Serial port open failed: {reason}</translation>
    </message>
    <message id="serial_closed_log">
        <source>Serial port closed</source>
        <translation>Serial port closed</translation>
    </message>
    <message id="connection_reopen_error">
        <source>The module is back, but the port {port} cannot be opened: {reason}</source>
        <translation>The module is back, but the port {port} cannot be opened: {reason}</translation>
    </message>
    <message id="connection_back_log">
        <source>The module is back: port {port} reopened</source>
        <translation>The module is back: port {port} reopened</translation>
    </message>
    <message id="connect_success_title">
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
    <message id="connect_success_text">
        <source>Module connected successfully!
Press and hold the module button until LED flashes to get module data</source>
        <translation>Module connected successfully!
Press and hold the module button until LED flashes to get module data</translation>
    </message>
    <message id="connected_log">
        <source>Module connected successfully! Serial port opened: {port}</source>
        <translation>Module connected successfully! Serial port opened: {port}</translation>
    </message>
    <message id="upload_warning_title">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="upload_warning_text">
        <source>Please open the serial port first!</source>
        <translation>Please open the serial port first!</translation>
    </message>
    <message id="help_title">
        <source>User Guide:</source>
        <translation>User Guide:</translation>
    </message>
    <message id="help_content">
        <source>1.Connect the module to your PC via USB
2.Select the serial port of your module on the interface (if multiple options, judge which one is your module), then click &quot;Connect Module&quot;
3.Place the module for 10s, then press and hold the button for 5s, the module LED will flash and send mapping data to the helper interface table
4.The table on the interface is the configuration data, you can modify your mapping here
5.Click the &quot;Upload CV Mapping to Module&quot; button
6.Wait 10s, disconnect the module USB and reinstall it into your module rack for use
</source>
        <translation>1.Connect the module to your PC via USB
2.Select the serial port of your module on the interface (if multiple options, judge which one is your module), then click &quot;Connect Module&quot;
3.Place the module for 10s, then press and hold the button for 5s, the module LED will flash and send mapping data to the helper interface table
4.The table on the interface is the configuration data, you can modify your mapping here
5.Click the &quot;Upload CV Mapping to Module&quot; button
6.Wait 10s, disconnect the module USB and reinstall it into your module rack for use
</translation>
    </message>
    <message id="language_switched_log">
        <source>Language switched to {language} successfully</source>
        <translation>Language switched to {language} successfully</translation>
    </message>
    <message id="language_name">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="unsaved_title">
        <source>Unsaved Changes</source>
        <translation>Unsaved Changes</translation>
    </message>
    <message id="file_reason_not_regular">
        <source>not a regular file (a folder, pipe or device)</source>
        <translation>not a regular file (a folder, pipe or device)</translation>
    </message>
    <message id="file_reason_too_big">
        <source>the file is larger than 1 MiB ({size} bytes)</source>
        <translation>the file is larger than 1 MiB ({size} bytes)</translation>
    </message>
    <message id="file_reason_binary">
        <source>not a text file (it holds NUL bytes or bytes that are not UTF-8)</source>
        <translation>not a text file (it holds NUL bytes or bytes that are not UTF-8)</translation>
    </message>
    <message id="file_reason_empty">
        <source>the file holds no preset</source>
        <translation>the file holds no preset</translation>
    </message>
    <message id="file_reason_not_report">
        <source>not a preset report → {raw_data}</source>
        <translation>not a preset report → {raw_data}</translation>
    </message>
    <message id="data_length_error">
        <source>Data length error: 25 numbers required, got {len_num} → {raw_data}</source>
        <translation>Data length error: 25 numbers required, got {len_num} → {raw_data}</translation>
    </message>
    <message id="data_format_error">
        <source>Data format error: contains non-numeric values → {raw_data}</source>
        <translation>Data format error: contains non-numeric values → {raw_data}</translation>
    </message>
    <message id="data_range_error">
        <source>Data range error: number {field} ({value}) does not fit in a 64-bit integer → {raw_data}</source>
        <translation>Data range error: number {field} ({value}) does not fit in a 64-bit integer → {raw_data}</translation>
    </message>
    <message id="file_reason_repeated">
        <source>{mode} appears again (first on line {first}; a report&apos;s first number names its preset)</source>
        <translation>{mode} appears again (first on line {first}; a report&apos;s first number names its preset)</translation>
    </message>
    <message id="file_reason_preset_number">
        <source>{mode} is not P1 to P4: a mapping file holds the module&apos;s four presets only</source>
        <translation>{mode} is not P1 to P4: a mapping file holds the module&apos;s four presets only</translation>
    </message>
    <message id="file_reason_value_range">
        <source>CV{cv} {field} is {value}, outside {range}</source>
        <translation>CV{cv} {field} is {value}, outside {range}</translation>
    </message>
    <message id="file_line_error">
        <source>Cannot open the mapping file {file}: line {line}: {reason}</source>
        <translation>Cannot open the mapping file {file}: line {line}: {reason}</translation>
    </message>
    <message id="file_open_error">
        <source>Cannot open the mapping file {file}: {reason}</source>
        <translation>Cannot open the mapping file {file}: {reason}</translation>
    </message>
    <message id="unsaved_open_text">
        <source>The mapping has edits not saved to a file. Save them before opening another file?</source>
        <translation>The mapping has edits not saved to a file. Save them before opening another file?</translation>
    </message>
    <message id="file_open_title">
        <source>Open Mapping File</source>
        <translation>Open Mapping File</translation>
    </message>
    <message id="file_filter">
        <source>Kestavo mappings (*.kmap);;All files (*)</source>
        <translation>Kestavo mappings (*.kmap);;All files (*)</translation>
    </message>
    <message id="file_opened_log">
        <source>Mapping file opened: {file}</source>
        <translation>Mapping file opened: {file}</translation>
    </message>
    <message id="file_changed_title">
        <source>File Changed on Disk</source>
        <translation>File Changed on Disk</translation>
    </message>
    <message id="file_changed_text">
        <source>{file} was changed by another program since it was opened or last saved. Overwrite it anyway?</source>
        <translation>{file} was changed by another program since it was opened or last saved. Overwrite it anyway?</translation>
    </message>
    <message id="file_save_skipped_log">
        <source>Not saved: {file} was changed on disk</source>
        <translation>Not saved: {file} was changed on disk</translation>
    </message>
    <message id="file_save_title">
        <source>Save Mapping File</source>
        <translation>Save Mapping File</translation>
    </message>
    <message id="file_exists_text">
        <source>{file} already exists. Overwrite it?</source>
        <translation>{file} already exists. Overwrite it?</translation>
    </message>
    <message id="file_reason_nothing">
        <source>there is no preset to save yet</source>
        <translation>there is no preset to save yet</translation>
    </message>
    <message id="file_save_error">
        <source>Cannot save the mapping file {file}: {reason}</source>
        <translation>Cannot save the mapping file {file}: {reason}</translation>
    </message>
    <message id="file_not_saved_presets_log">
        <source>{presets} not written to the file: a mapping file holds P1 to P4 only</source>
        <translation>{presets} not written to the file: a mapping file holds P1 to P4 only</translation>
    </message>
    <message id="list_separator">
        <source>, </source>
        <translation>, </translation>
    </message>
    <message id="file_saved_log">
        <source>Mapping saved to: {file}</source>
        <translation>Mapping saved to: {file}</translation>
    </message>
    <message id="file_error_title">
        <source>File Error</source>
        <translation>File Error</translation>
    </message>
    <message id="line_too_long_error">
        <source>A line from the module was longer than {max} bytes and was dropped up to its line feed → {start}…</source>
        <translation>A line from the module was longer than {max} bytes and was dropped up to its line feed → {start}…</translation>
    </message>
    <message id="lines_dropped_error" numerus="yes">
        <source>The module sent faster than lines could be shown; %n line(s) were dropped</source>
        <translation>
            <numerusform>The module sent faster than lines could be shown; %n line was dropped</numerusform>
            <numerusform>The module sent faster than lines could be shown; %n lines were dropped</numerusform>
        </translation>
    </message>
    <message id="module_recv_log">
        <source>Module received: {data}</source>
        <translation>Module received: {data}</translation>
    </message>
    <message id="helper_recv_log">
        <source>Helper received: {data}</source>
        <translation>Helper received: {data}</translation>
    </message>
    <message id="field_label">
        <source>row label</source>
        <translation>row label</translation>
    </message>
    <message id="field_midi_ch">
        <source>MIDI channel</source>
        <translation>MIDI channel</translation>
    </message>
    <message id="field_msg_type">
        <source>message type</source>
        <translation>message type</translation>
    </message>
    <message id="field_param">
        <source>parameter</source>
        <translation>parameter</translation>
    </message>
    <message id="editor_description">
        <source>Edits the CV-to-MIDI mapping of a Kestavo module and uploads it over USB.</source>
        <translation>Edits the CV-to-MIDI mapping of a Kestavo module and uploads it over USB.</translation>
    </message>
    <message id="editor_file_argument">
        <source>A mapping file (.kmap) to open.</source>
        <translation>A mapping file (.kmap) to open.</translation>
    </message>
    <message id="editor_one_file">
        <source>Only one mapping file can be opened.</source>
        <translation>Only one mapping file can be opened.</translation>
    </message>
    <message id="action_copy">
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message id="action_paste">
        <source>&amp;Paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message id="action_fill_down">
        <source>Fill &amp;Down</source>
        <translation>Fill &amp;Down</translation>
    </message>
    <message id="action_fill_series">
        <source>Fill &amp;Series…</source>
        <translation>Fill &amp;Series…</translation>
    </message>
    <message id="menu_copy_preset">
        <source>Copy {mode} Onto</source>
        <translation>Copy {mode} Onto</translation>
    </message>
    <message id="menu_swap_preset">
        <source>Swap {mode} With</source>
        <translation>Swap {mode} With</translation>
    </message>
    <message id="op_paste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="op_fill_down">
        <source>Fill down</source>
        <translation>Fill down</translation>
    </message>
    <message id="series_title">
        <source>Fill Series</source>
        <translation>Fill Series</translation>
    </message>
    <message id="series_label">
        <source>Step per row:</source>
        <translation>Step per row:</translation>
    </message>
    <message id="op_fill_series">
        <source>Fill series</source>
        <translation>Fill series</translation>
    </message>
    <message id="op_fill">
        <source>Fill</source>
        <translation>Fill</translation>
    </message>
    <message id="op_copy_preset">
        <source>Copy {from} onto {to}</source>
        <translation>Copy {from} onto {to}</translation>
    </message>
    <message id="op_swap_presets">
        <source>Swap {a} and {b}</source>
        <translation>Swap {a} and {b}</translation>
    </message>
    <message id="batch_refused_text">
        <source>{operation} not done, nothing changed: {cell}</source>
        <translation>{operation} not done, nothing changed: {cell}</translation>
    </message>
    <message id="row_number">
        <source>row {n}</source>
        <translation>row {n}</translation>
    </message>
    <message id="column_number">
        <source>column {n}</source>
        <translation>column {n}</translation>
    </message>
    <message id="reason_out_of_range">
        <source>{value} is outside {range}</source>
        <translation>{value} is outside {range}</translation>
    </message>
    <message id="reason_not_a_value">
        <source>&quot;{value}&quot; is not a valid value</source>
        <translation>&quot;{value}&quot; is not a valid value</translation>
    </message>
    <message id="reason_label_column">
        <source>row labels cannot be changed</source>
        <translation>row labels cannot be changed</translation>
    </message>
    <message id="reason_beyond_table">
        <source>beyond the end of the table</source>
        <translation>beyond the end of the table</translation>
    </message>
    <message id="refused_cell">
        <source>{row}, {column}: {reason}</source>
        <translation>{row}, {column}: {reason}</translation>
    </message>
    <message id="log_trimmed_note">
        <source>Older log lines were removed; the newest {count} lines are kept</source>
        <translation>Older log lines were removed; the newest {count} lines are kept</translation>
    </message>
    <message id="port_gone_tooltip">
        <source>{name}: the device is gone (unplugged or restarting?)</source>
        <translation>{name}: the device is gone (unplugged or restarting?)</translation>
    </message>
    <message id="port_waiting_tooltip">
        <source>{name}: the module is gone; waiting for it to come back (Close Serial stops waiting)</source>
        <translation>{name}: the module is gone; waiting for it to come back (Close Serial stops waiting)</translation>
    </message>
    <message id="port_unknown">
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message id="port_tooltip">
        <source>Device: {name}
Description: {description}
Manufacturer: {manufacturer}
Serial number: {serial}
USB VID:PID: {usb}</source>
        <translation>Device: {name}
Description: {description}
Manufacturer: {manufacturer}
Serial number: {serial}
USB VID:PID: {usb}</translation>
    </message>
    <message id="empty_config_title">
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
    <message id="empty_config_text">
        <source>{mode} mapping config is empty, upload with default values?</source>
        <translation>{mode} mapping config is empty, upload with default values?</translation>
    </message>
    <message id="field_preset">
        <source>preset number</source>
        <translation>preset number</translation>
    </message>
    <message id="frame_range_error_text">
        <source>{place} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent</source>
        <translation>{place} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent</translation>
    </message>
    <message id="frame_range_error_title">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="send_error_text">
        <source>{mode} send failed: </source>
        <translation>{mode} send failed: </translation>
    </message>
    <message id="send_error_title">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="send_config_log">
        <source>{mode} config sent → {data_str}</source>
        <translation>{mode} config sent → {data_str}</translation>
    </message>
    <message id="upload_success_title">
        <source>Success</source>
        <translation>Success</translation>
    </message>
    <message id="upload_success_text">
        <source>All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module </source>
        <translation>All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module </translation>
    </message>
    <message id="upload_next_log">
        <source>Next: when the module is back after its restart, the tool reopens its port by itself; hold the module&apos;s button to read back what it holds</source>
        <translation>Next: when the module is back after its restart, the tool reopens its port by itself; hold the module&apos;s button to read back what it holds</translation>
    </message>
    <message id="upload_unconfirmed_title">
        <source>Upload Not Confirmed</source>
        <translation>Upload Not Confirmed</translation>
    </message>
    <message id="upload_stopped_log">
        <source>Upload stopped: {mode} and the presets after it were not sent</source>
        <translation>Upload stopped: {mode} and the presets after it were not sent</translation>
    </message>
    <message id="upload_refused_error">
        <source>{mode} was refused by the module: {answer}</source>
        <translation>{mode} was refused by the module: {answer}</translation>
    </message>
    <message id="upload_late_confirmed_log">
        <source>The module confirmed {mode} late: its values are now on the module</source>
        <translation>The module confirmed {mode} late: its values are now on the module</translation>
    </message>
    <message id="upload_confirmed_log">
        <source>The module confirmed {count} of {total} presets</source>
        <translation>The module confirmed {count} of {total} presets</translation>
    </message>
    <message id="upload_unconfirmed_error">
        <source>{mode} was not confirmed by the module</source>
        <translation>{mode} was not confirmed by the module</translation>
    </message>
    <message id="upload_unanswered_item">
        <source>{mode} (no answer)</source>
        <translation>{mode} (no answer)</translation>
    </message>
    <message id="upload_refused_item">
        <source>{mode} (refused: {answer})</source>
        <translation>{mode} (refused: {answer})</translation>
    </message>
    <message id="upload_unconfirmed_text">
        <source>The module did not confirm these presets: {presets}
It may not hold them. Check the module&apos;s connection, then upload again.</source>
        <translation>The module did not confirm these presets: {presets}
It may not hold them. Check the module&apos;s connection, then upload again.</translation>
    </message>
    <message id="sheet_title">
        <source>Kestavo mapping sheet</source>
        <translation>Kestavo mapping sheet</translation>
    </message>
    <message id="sheet_input">
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message id="sheet_name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="sheet_channel">
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message id="sheet_type">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="sheet_param">
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message id="sheet_meaning">
        <source>Meaning</source>
        <translation>Meaning</translation>
    </message>
    <message id="sheet_empty">
        <source>(empty)</source>
        <translation>(empty)</translation>
    </message>
    <message id="sheet_unknown_format">
        <source>the file name must end in .pdf, .html or .csv</source>
        <translation>the file name must end in .pdf, .html or .csv</translation>
    </message>
    <message id="op_name">
        <source>name of {place}</source>
        <translation>name of {place}</translation>
    </message>
    <message id="compare_title">
        <source>Compare mappings</source>
        <translation>Compare mappings</translation>
    </message>
    <message id="compare_take">
        <source>&amp;Take the file&apos;s value</source>
        <translation>&amp;Take the file&apos;s value</translation>
    </message>
    <message id="compare_take_preset">
        <source>Take the file&apos;s &amp;preset</source>
        <translation>Take the file&apos;s &amp;preset</translation>
    </message>
    <message id="compare_take_all">
        <source>Take the &amp;whole file</source>
        <translation>Take the &amp;whole file</translation>
    </message>
    <message id="compare_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="compare_where">
        <source>Where</source>
        <translation>Where</translation>
    </message>
    <message id="compare_field">
        <source>Field</source>
        <translation>Field</translation>
    </message>
    <message id="compare_list_name">
        <source>Differences</source>
        <translation>Differences</translation>
    </message>
    <message id="compare_name_field">
        <source>name</source>
        <translation>name</translation>
    </message>
    <message id="compare_equal">
        <source>The mappings are equal.</source>
        <translation>The mappings are equal.</translation>
    </message>
    <message id="compare_count">
        <source>Differences between {a} and {b}: {count}</source>
        <translation>Differences between {a} and {b}: {count}</translation>
    </message>
    <message id="op_take_file">
        <source>take from {file}</source>
        <translation>take from {file}</translation>
    </message>
    <message id="table_col_name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="action_compare">
        <source>&amp;Compare with File…</source>
        <translation>&amp;Compare with File…</translation>
    </message>
    <message id="action_compare_files">
        <source>Compare Two &amp;Files…</source>
        <translation>Compare Two &amp;Files…</translation>
    </message>
    <message id="action_export_sheet">
        <source>&amp;Export Sheet…</source>
        <translation>&amp;Export Sheet…</translation>
    </message>
    <message id="action_print">
        <source>&amp;Print Sheet…</source>
        <translation>&amp;Print Sheet…</translation>
    </message>
    <message id="action_name_preset">
        <source>&amp;Name Preset…</source>
        <translation>&amp;Name Preset…</translation>
    </message>
    <message id="compare_open_title">
        <source>Compare with File</source>
        <translation>Compare with File</translation>
    </message>
    <message id="compare_table_side">
        <source>this table</source>
        <translation>this table</translation>
    </message>
    <message id="compare_first_title">
        <source>Compare: First File</source>
        <translation>Compare: First File</translation>
    </message>
    <message id="compare_second_title">
        <source>Compare: Second File</source>
        <translation>Compare: Second File</translation>
    </message>
    <message id="sheet_save_title">
        <source>Export Mapping Sheet</source>
        <translation>Export Mapping Sheet</translation>
    </message>
    <message id="sheet_filter">
        <source>PDF (*.pdf);;HTML (*.html);;CSV (*.csv)</source>
        <translation>PDF (*.pdf);;HTML (*.html);;CSV (*.csv)</translation>
    </message>
    <message id="sheet_error">
        <source>Cannot write the sheet {file}: {reason}</source>
        <translation>Cannot write the sheet {file}: {reason}</translation>
    </message>
    <message id="sheet_written_log">
        <source>Mapping sheet written to: {file}</source>
        <translation>Mapping sheet written to: {file}</translation>
    </message>
    <message id="sheet_printed_log">
        <source>Mapping sheet sent to the printer</source>
        <translation>Mapping sheet sent to the printer</translation>
    </message>
    <message id="name_no_preset_log">
        <source>There is no preset to name yet</source>
        <translation>There is no preset to name yet</translation>
    </message>
    <message id="name_preset_title">
        <source>Name Preset</source>
        <translation>Name Preset</translation>
    </message>
    <message id="name_preset_label">
        <source>Name of P{n} (at most {max} characters; empty: no name):</source>
        <translation>Name of P{n} (at most {max} characters; empty: no name):</translation>
    </message>
    <message id="file_reason_name_long">
        <source>the name is longer than {max} characters</source>
        <translation>the name is longer than {max} characters</translation>
    </message>
    <message id="file_reason_name_break">
        <source>the name holds a line break</source>
        <translation>the name holds a line break</translation>
    </message>
    <message id="compare_taken_log">
        <source>Taken from {file}: {count}</source>
        <translation>Taken from {file}: {count}</translation>
    </message>
    <message id="editor_file_name">
        <source>file</source>
        <translation>file</translation>
    </message>
    <message id="editor_file_syntax">
        <source>[file]</source>
        <translation>[file]</translation>
    </message>
    <message id="cli_port_busy">
        <source>busy: %1</source>
        <translation>busy: %1</translation>
    </message>
    <message id="cli_no_ports">
        <source>no serial ports found</source>
        <translation>no serial ports found</translation>
    </message>
    <message id="cli_open_failed">
        <source>cannot open %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message id="cli_hold_button">
        <source>hold the button of the module on %2 until its LED flashes (waiting up to %1 s for its four presets)</source>
        <translation>hold the button of the module on %2 until its LED flashes (waiting up to %1 s for its four presets)</translation>
    </message>
    <message id="cli_read_timeout">
        <source>no full set of presets from %1 within %2 s (missing: %3); nothing written</source>
        <translation>no full set of presets from %1 within %2 s (missing: %3); nothing written</translation>
    </message>
    <message id="cli_write_failed">
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message id="cli_read_done">
        <source>the four presets were written to %1</source>
        <translation>the four presets were written to %1</translation>
    </message>
    <message id="cli_preset_missing">
        <source>%1 holds no %2: a file to upload holds all four presets</source>
        <translation>%1 holds no %2: a file to upload holds all four presets</translation>
    </message>
    <message id="cli_send_failed">
        <source>%1 send failed: %2</source>
        <translation>%1 send failed: %2</translation>
    </message>
    <message id="cli_sent">
        <source>%1 sent</source>
        <translation>%1 sent</translation>
    </message>
    <message id="cli_write_done">
        <source>the module confirmed all four presets</source>
        <translation>the module confirmed all four presets</translation>
    </message>
    <message id="cli_try_help">
        <source>Try &apos;kestavo-cli --help&apos;.</source>
        <translation>Try &apos;kestavo-cli --help&apos;.</translation>
    </message>
    <message id="cli_description">
        <source>Backs up, restores, compares and checks the mapping of a Kestavo module.

Commands:
  ports                      the serial ports, and the program holding each busy one
  read PORT [-o FILE]        the module&apos;s four presets (hold its button) as a .kmap
  write PORT FILE            uploads FILE; succeeds only when the module confirms all four
  diff A B                   differences between two files or ports (exit 0 equal, 1 different)
  check FILE...              each bad line&apos;s problem as FILE:LINE: reason (at most 100 a file, then a count)
  export FILE -o OUT         the mapping sheet as .pdf, .html or .csv
  history [--module ID]      what each module held: every set read and every upload it confirmed
  history show ENTRY [-o FILE]  one entry of the history as a .kmap

Exit status: 0 success, 1 different or problems found, 2 trouble (arguments, files), 3 the port (absent, busy, failed), 4 the module (no full set in time, not every preset confirmed), 130 interrupted.</source>
        <translation>Backs up, restores, compares and checks the mapping of a Kestavo module.

Commands:
  ports                      the serial ports, and the program holding each busy one
  read PORT [-o FILE]        the module&apos;s four presets (hold its button) as a .kmap
  write PORT FILE            uploads FILE; succeeds only when the module confirms all four
  diff A B                   differences between two files or ports (exit 0 equal, 1 different)
  check FILE...              each bad line&apos;s problem as FILE:LINE: reason (at most 100 a file, then a count)
  export FILE -o OUT         the mapping sheet as .pdf, .html or .csv
  history [--module ID]      what each module held: every set read and every upload it confirmed
  history show ENTRY [-o FILE]  one entry of the history as a .kmap

Exit status: 0 success, 1 different or problems found, 2 trouble (arguments, files), 3 the port (absent, busy, failed), 4 the module (no full set in time, not every preset confirmed), 130 interrupted.</translation>
    </message>
    <message id="cli_option_json">
        <source>Output as JSON (ports, read, diff, check, history).</source>
        <translation>Output as JSON (ports, read, diff, check, history).</translation>
    </message>
    <message id="cli_option_output">
        <source>Write to FILE (atomically) instead of standard output.</source>
        <translation>Write to FILE (atomically) instead of standard output.</translation>
    </message>
    <message id="cli_option_timeout">
        <source>Seconds to wait for the module&apos;s presets (default 60).</source>
        <translation>Seconds to wait for the module&apos;s presets (default 60).</translation>
    </message>
    <message id="cli_option_lang">
        <source>Messages in zh or en (default: the system&apos;s).</source>
        <translation>Messages in zh or en (default: the system&apos;s).</translation>
    </message>
    <message id="cli_argument_command">
        <source>ports, read, write, diff, check, export or history</source>
        <translation>ports, read, write, diff, check, export or history</translation>
    </message>
    <message id="cli_no_command">
        <source>a command is needed</source>
        <translation>a command is needed</translation>
    </message>
    <message id="cli_bad_timeout">
        <source>--timeout takes a whole number of seconds from 1 to 86400</source>
        <translation>--timeout takes a whole number of seconds from 1 to 86400</translation>
    </message>
    <message id="cli_wrong_arguments">
        <source>wrong number of arguments for %1</source>
        <translation>wrong number of arguments for %1</translation>
    </message>
    <message id="cli_unknown_command">
        <source>unknown command %1</source>
        <translation>unknown command %1</translation>
    </message>
    <message id="a11y_place">
        <source>Preset {preset}, CV {cv}</source>
        <translation>Preset {preset}, CV {cv}</translation>
    </message>
    <message id="a11y_name">
        <source>name</source>
        <translation>name</translation>
    </message>
    <message id="a11y_empty">
        <source>empty</source>
        <translation>empty</translation>
    </message>
    <message id="a11y_not_on_module">
        <source>not on module</source>
        <translation>not on module</translation>
    </message>
    <message id="a11y_read_back">
        <source>the module holds another value</source>
        <translation>the module holds another value</translation>
    </message>
    <message id="a11y_table">
        <source>CV mapping table</source>
        <translation>CV mapping table</translation>
    </message>
    <message id="a11y_table_description">
        <source>Each row is one CV input of a preset. Arrow keys move, F2 or typing edits, Ctrl+Return fills the selection, Ctrl+C and Ctrl+V copy and paste.</source>
        <translation>Each row is one CV input of a preset. Arrow keys move, F2 or typing edits, Ctrl+Return fills the selection, Ctrl+C and Ctrl+V copy and paste.</translation>
    </message>
    <message id="a11y_port">
        <source>Module port</source>
        <translation>Module port</translation>
    </message>
    <message id="a11y_language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="a11y_log">
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message id="menu_view">
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message id="action_look_system">
        <source>Follow the &amp;System</source>
        <translation>Follow the &amp;System</translation>
    </message>
    <message id="action_look_light">
        <source>&amp;Light</source>
        <translation>&amp;Light</translation>
    </message>
    <message id="action_look_dark">
        <source>&amp;Dark</source>
        <translation>&amp;Dark</translation>
    </message>
    <message id="field_name">
        <source>name</source>
        <translation>name</translation>
    </message>
    <message id="cli_stdout_failed">
        <source>cannot write to standard output</source>
        <translation>cannot write to standard output</translation>
    </message>
    <message id="cli_report_out_of_range">
        <source>the module&apos;s %1 holds CV%2 %3 = %4, outside %5: not a backup that can be restored; nothing written</source>
        <translation>the module&apos;s %1 holds CV%2 %3 = %4, outside %5: not a backup that can be restored; nothing written</translation>
    </message>
    <message id="cli_folder_unwritable">
        <source>its folder is missing or cannot be written</source>
        <translation>its folder is missing or cannot be written</translation>
    </message>
    <message id="cli_bad_lang">
        <source>--lang takes zh or en</source>
        <translation>--lang takes zh or en</translation>
    </message>
    <message id="a11y_separator">
        <source>, </source>
        <translation>, </translation>
    </message>
    <message id="file_save_value_error">
        <source>{place} {field} is {value}, outside {range}: a mapping file cannot hold it; nothing was saved</source>
        <translation>{place} {field} is {value}, outside {range}: a mapping file cannot hold it; nothing was saved</translation>
    </message>
    <message id="op_open_file">
        <source>open {file}</source>
        <translation>open {file}</translation>
    </message>
    <message id="report_held_log">
        <source>The report came during the upload: it is taken when the upload has ended</source>
        <translation>The report came during the upload: it is taken when the upload has ended</translation>
    </message>
    <message id="report_held_dropped_error">
        <source>The module sent more reports during the upload than are kept; this one is dropped</source>
        <translation>The module sent more reports during the upload than are kept; this one is dropped</translation>
    </message>
    <message id="compare_take_absent_log">
        <source>A line where one side has no such preset is not taken alone: &quot;Take the file&apos;s preset&quot; loads or empties its preset</source>
        <translation>A line where one side has no such preset is not taken alone: &quot;Take the file&apos;s preset&quot; loads or empties its preset</translation>
    </message>
    <message id="compare_empty_question">
        <source>{presets}: {file} has no such presets. Taking them empties them in the table. Go on?</source>
        <translation>{presets}: {file} has no such presets. Taking them empties them in the table. Go on?</translation>
    </message>
    <message id="compare_empty_title">
        <source>Take from File</source>
        <translation>Take from File</translation>
    </message>
    <message id="report_superseded_log">
        <source>The module&apos;s report of {mode} came before its upload and no longer says what the module holds: not taken</source>
        <translation>The module&apos;s report of {mode} came before its upload and no longer says what the module holds: not taken</translation>
    </message>
    <message id="link_holder">
        <source>%1 (pid %2)</source>
        <translation>%1 (pid %2)</translation>
    </message>
    <message id="link_holder_lock">
        <source>%1 (pid %2, lock file %3)</source>
        <translation>%1 (pid %2, lock file %3)</translation>
    </message>
    <message id="file_reason_name_control">
        <source>the name holds a control character ({code})</source>
        <translation>the name holds a control character ({code})</translation>
    </message>
    <message id="file_foreign_link">
        <source>%1 is a link in the shared folder %2 that belongs to another user; it is not followed</source>
        <translation>%1 is a link in the shared folder %2 that belongs to another user; it is not followed</translation>
    </message>
    <message id="file_link_name">
        <source>{file} (a link to {target})</source>
        <translation>{file} (a link to {target})</translation>
    </message>
    <message id="presets_over_limit_error">
        <source>The table holds {max} presets at most: reports of further presets are not taken ({mode} and any after it)</source>
        <translation>The table holds {max} presets at most: reports of further presets are not taken ({mode} and any after it)</translation>
    </message>
    <message id="reason_paste_too_large">
        <source>the clipboard holds {size} bytes in {lines} lines, more than the table&apos;s {rows} rows can take</source>
        <translation>the clipboard holds {size} bytes in {lines} lines, more than the table&apos;s {rows} rows can take</translation>
    </message>
    <message id="cli_file_not_port">
        <source>%1 is a file, not a serial port: the port comes first (kestavo-cli write PORT FILE)</source>
        <translation>%1 is a file, not a serial port: the port comes first (kestavo-cli write PORT FILE)</translation>
    </message>
    <message id="cli_command_syntax">
        <source>command [arguments]</source>
        <translation>command [arguments]</translation>
    </message>
    <message id="file_folder_unwritable">
        <source>the folder %1 cannot be written (%2)</source>
        <translation>the folder %1 cannot be written (%2)</translation>
    </message>
    <message id="file_reason_name_not_utf8">
        <source>the file&apos;s name is not valid UTF-8, so it cannot be opened by name; rename it</source>
        <translation>the file&apos;s name is not valid UTF-8, so it cannot be opened by name; rename it</translation>
    </message>
    <message id="upload_confirmed_none">
        <source>The module has confirmed none of the presets.</source>
        <translation>The module has confirmed none of the presets.</translation>
    </message>
    <message id="upload_confirmed_these">
        <source>The module has confirmed {presets}.</source>
        <translation>The module has confirmed {presets}.</translation>
    </message>
    <message id="op_cell">
        <source>edit of {place}</source>
        <translation>edit of {place}</translation>
    </message>
    <message id="file_name_not_utf8_write">
        <source>the file&apos;s name is not valid UTF-8, so it cannot be written by name; choose another name</source>
        <translation>the file&apos;s name is not valid UTF-8, so it cannot be written by name; choose another name</translation>
    </message>
    <message id="cli_interrupted_once">
        <source>interrupted: the presets still to go are sent and answered first; interrupt again to stop at once</source>
        <translation>interrupted: the presets still to go are sent and answered first; interrupt again to stop at once</translation>
    </message>
    <message id="cli_interrupted_done">
        <source>interrupted after the upload: the module confirmed all four presets</source>
        <translation>interrupted after the upload: the module confirmed all four presets</translation>
    </message>
    <message id="port_serial_text">
        <source>serial number {serial}</source>
        <translation>serial number {serial}</translation>
    </message>
    <message id="port_other_module_tooltip">
        <source>{name}: another device now has this name; it is not the module awaited ({module}), which is still waited for (Close Serial stops waiting)</source>
        <translation>{name}: another device now has this name; it is not the module awaited ({module}), which is still waited for (Close Serial stops waiting)</translation>
    </message>
    <message id="connection_other_module_log">
        <source>Another device appeared at {port}: it is not the module awaited ({module}); still waiting for that module</source>
        <translation>Another device appeared at {port}: it is not the module awaited ({module}); still waiting for that module</translation>
    </message>
    <message id="cli_port_and_file_swapped">
        <source>%1 is a port and %2 a file: the port comes first (kestavo-cli write PORT FILE)</source>
        <translation>%1 is a port and %2 a file: the port comes first (kestavo-cli write PORT FILE)</translation>
    </message>
    <message id="cli_option_module">
        <source>Only this module&apos;s history (its identity or folder).</source>
        <translation>Only this module&apos;s history (its identity or folder).</translation>
    </message>
    <message id="cli_history_failed">
        <source>the module history cannot be kept (%1); nothing else is affected</source>
        <translation>the module history cannot be kept (%1); nothing else is affected</translation>
    </message>
    <message id="cli_history_no_module">
        <source>no module %1 in the history (kestavo-cli history lists them)</source>
        <translation>no module %1 in the history (kestavo-cli history lists them)</translation>
    </message>
    <message id="cli_history_damaged">
        <source>damaged: %1</source>
        <translation>damaged: %1</translation>
    </message>
    <message id="cli_history_empty">
        <source>the module history is empty (%1)</source>
        <translation>the module history is empty (%1)</translation>
    </message>
    <message id="cli_history_no_entry">
        <source>no entry %1 in the history (kestavo-cli history lists them)</source>
        <translation>no entry %1 in the history (kestavo-cli history lists them)</translation>
    </message>
    <message id="cli_history_entry_damaged">
        <source>the entry %1 is damaged: %2</source>
        <translation>the entry %1 is damaged: %2</translation>
    </message>
    <message id="cli_history_written">
        <source>the entry %1 was written to %2</source>
        <translation>the entry %1 was written to %2</translation>
    </message>
    <message id="history_source_read">
        <source>read from the module</source>
        <translation>read from the module</translation>
    </message>
    <message id="history_source_uploaded">
        <source>uploaded, confirmed by the module</source>
        <translation>uploaded, confirmed by the module</translation>
    </message>
    <message id="history_source_partly">
        <source>uploaded, partly confirmed (the module confirmed {presets})</source>
        <translation>uploaded, partly confirmed (the module confirmed {presets})</translation>
    </message>
    <message id="history_damage_line">
        <source>line {line}: {reason}</source>
        <translation>line {line}: {reason}</translation>
    </message>
    <message id="history_damage_head">
        <source>its head lines (module, time, source) are missing or damaged</source>
        <translation>its head lines (module, time, source) are missing or damaged</translation>
    </message>
    <message id="history_damage_presets">
        <source>it does not hold all four presets</source>
        <translation>it does not hold all four presets</translation>
    </message>
    <message id="history_folder_unwritable">
        <source>the folder {folder} cannot be written</source>
        <translation>the folder {folder} cannot be written</translation>
    </message>
    <message id="history_write_failed">
        <source>cannot write {file}: {reason}</source>
        <translation>cannot write {file}: {reason}</translation>
    </message>
    <message id="file_opened_copy_log">
        <source>Opened as a new mapping, not saved to a file yet: {source}</source>
        <translation>Opened as a new mapping, not saved to a file yet: {source}</translation>
    </message>
    <message id="history_empty">
        <source>No module has been read yet. Connect a module and hold its button: every set of presets it sends, and every upload it confirms, is kept here.</source>
        <translation>No module has been read yet. Connect a module and hold its button: every set of presets it sends, and every upload it confirms, is kept here.</translation>
    </message>
    <message id="history_entries_label">
        <source>Entries of {module}, the newest first: {count}</source>
        <translation>Entries of {module}, the newest first: {count}</translation>
    </message>
    <message id="history_equal">
        <source>equal to the table</source>
        <translation>equal to the table</translation>
    </message>
    <message id="history_differs">
        <source>differences from the table: {count}</source>
        <translation>differences from the table: {count}</translation>
    </message>
    <message id="history_damaged">
        <source>damaged: {reason}</source>
        <translation>damaged: {reason}</translation>
    </message>
    <message id="history_detail">
        <source>Entry {entry}: {file}</source>
        <translation>Entry {entry}: {file}</translation>
    </message>
    <message id="history_entry_damaged_log">
        <source>The history entry {entry} is damaged and cannot be used: {reason}</source>
        <translation>The history entry {entry} is damaged and cannot be used: {reason}</translation>
    </message>
    <message id="history_title">
        <source>Module History</source>
        <translation>Module History</translation>
    </message>
    <message id="history_modules">
        <source>&amp;Modules:</source>
        <translation>&amp;Modules:</translation>
    </message>
    <message id="history_modules_name">
        <source>Modules seen</source>
        <translation>Modules seen</translation>
    </message>
    <message id="history_entries_name">
        <source>History entries</source>
        <translation>History entries</translation>
    </message>
    <message id="history_col_time">
        <source>Kept</source>
        <translation>Kept</translation>
    </message>
    <message id="history_col_source">
        <source>Where from</source>
        <translation>Where from</translation>
    </message>
    <message id="history_col_compare">
        <source>Against the table</source>
        <translation>Against the table</translation>
    </message>
    <message id="history_col_file">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="history_open">
        <source>&amp;Open as New Mapping</source>
        <translation>&amp;Open as New Mapping</translation>
    </message>
    <message id="history_compare">
        <source>&amp;Compare…</source>
        <translation>&amp;Compare…</translation>
    </message>
    <message id="history_take">
        <source>&amp;Take into Table</source>
        <translation>&amp;Take into Table</translation>
    </message>
    <message id="history_keep_failed_log">
        <source>The module history cannot be kept: {reason}. Reading and uploading go on; keep a backup with File ▸ Save As</source>
        <translation>The module history cannot be kept: {reason}. Reading and uploading go on; keep a backup with File ▸ Save As</translation>
    </message>
    <message id="history_kept_log">
        <source>Kept in the module history ({source}): File ▸ Module History… restores it</source>
        <translation>Kept in the module history ({source}): File ▸ Module History… restores it</translation>
    </message>
    <message id="action_module_history">
        <source>Module &amp;History…</source>
        <translation>Module &amp;History…</translation>
    </message>
    <message id="history_empty_unwritable">
        <source>Nothing can be kept in the module history: {reason}.</source>
        <translation>Nothing can be kept in the module history: {reason}.</translation>
    </message>
    <message id="history_source_unknown">
        <source>{source}; not known: {presets}</source>
        <translation>{source}; not known: {presets}</translation>
    </message>
    <message id="history_origin_edited">
        <source>the table, edited after opening {file}</source>
        <translation>the table, edited after opening {file}</translation>
    </message>
    <message id="cli_no_copy">
        <source>no copy of what the module at %1 holds exists (it was never read): this upload replaces it for good; kestavo-cli read %1 -o FILE keeps one first</source>
        <translation>no copy of what the module at %1 holds exists (it was never read): this upload replaces it for good; kestavo-cli read %1 -o FILE keeps one first</translation>
    </message>
    <message id="connect_gone_text">
        <source>The module went away while connecting: its port {port} is gone. The tool waits for it to come back (Close Serial stops waiting)</source>
        <translation>The module went away while connecting: its port {port} is gone. The tool waits for it to come back (Close Serial stops waiting)</translation>
    </message>
    <message id="connect_gone_title">
        <source>Module Gone</source>
        <translation>Module Gone</translation>
    </message>
    <message id="history_no_serial_log">
        <source>This module reports no serial number: its module history is kept under {module}, by where it is plugged in. Another module without one, plugged in there, shares that history; plugged in elsewhere, this one starts another</source>
        <translation>This module reports no serial number: its module history is kept under {module}, by where it is plugged in. Another module without one, plugged in there, shares that history; plugged in elsewhere, this one starts another</translation>
    </message>
    <message id="cli_write_module_value">
        <source>%1 holds %2 CV%3 %4 = %5, outside %6: a value a module reported; sent as it is</source>
        <translation>%1 holds %2 CV%3 %4 = %5, outside %6: a value a module reported; sent as it is</translation>
    </message>
    <message id="op_fill_defaults">
        <source>defaults for {presets}</source>
        <translation>defaults for {presets}</translation>
    </message>
    <message id="cli_check_hidden_comment">
        <source>warning: a comment holds hidden characters: %1</source>
        <translation>warning: a comment holds hidden characters: %1</translation>
    </message>
    <message id="file_folder_swapped">
        <source>a folder in the path of %1 was replaced while it was being written; nothing was written</source>
        <translation>a folder in the path of %1 was replaced while it was being written; nothing was written</translation>
    </message>
    <message id="cli_check_more_problems" numerus="yes">
        <source>%n more problem(s) not listed</source>
        <translation>
            <numerusform>%n more problem not listed</numerusform>
            <numerusform>%n more problems not listed</numerusform>
        </translation>
    </message>
    <message id="cli_history_not_folder">
        <source>%1, where the module history is kept, is not a folder</source>
        <translation>%1, where the module history is kept, is not a folder</translation>
    </message>
    <message id="file_foreign_file">
        <source>%1 belongs to another user in the shared folder %2; it is not replaced</source>
        <translation>%1 belongs to another user in the shared folder %2; it is not replaced</translation>
    </message>
    <message id="file_read_only">
        <source>%1 is read-only; it is not replaced</source>
        <translation>%1 is read-only; it is not replaced</translation>
    </message>
    <message id="upload_next_again_log">
        <source>Next: check the module&apos;s connection, then upload again; the presets it confirmed are on it</source>
        <translation>Next: check the module&apos;s connection, then upload again; the presets it confirmed are on it</translation>
    </message>
    <message id="about_text">
        <source>Kestavo Mapping Edit &amp; Upload Tool, version {version}

Licence: proprietary; all rights reserved.
Built with Qt {qt_build}; running on Qt {qt}.

Settings: {settings}
Module history: {history}</source>
        <translation>Kestavo Mapping Edit &amp; Upload Tool, version {version}

Licence: proprietary; all rights reserved.
Built with Qt {qt_build}; running on Qt {qt}.

Settings: {settings}
Module history: {history}</translation>
    </message>
    <message id="about_title">
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="guide_title">
        <source>User Guide</source>
        <translation>User Guide</translation>
    </message>
    <message id="menu_help">
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message id="action_guide">
        <source>&amp;User Guide</source>
        <translation>&amp;User Guide</translation>
    </message>
    <message id="action_about">
        <source>&amp;About</source>
        <translation>&amp;About</translation>
    </message>
    <message id="history_reading">
        <source>Reading the module history…</source>
        <translation>Reading the module history…</translation>
    </message>
    <message id="history_comparing">
        <source>comparing…</source>
        <translation>comparing…</translation>
    </message>
    <message id="history_entry_too_large">
        <source>{size} bytes, larger than an entry of the history can be</source>
        <translation>{size} bytes, larger than an entry of the history can be</translation>
    </message>
    <message id="cli_frame_refused">
        <source>%1: %2 CV%3 value %4 (field %5) does not fit in a frame (0-255); nothing was sent</source>
        <translation>%1: %2 CV%3 value %4 (field %5) does not fit in a frame (0-255); nothing was sent</translation>
    </message>
    <message id="cli_upload_stopped">
        <source>stopped: %1</source>
        <translation>stopped: %1</translation>
    </message>
    <message id="cli_upload_not_all">
        <source>the module did not confirm every preset: %1</source>
        <translation>the module did not confirm every preset: %1</translation>
    </message>
    <message id="outcome_confirmed_none">
        <source>the module confirmed none of the presets</source>
        <translation>the module confirmed none of the presets</translation>
    </message>
    <message id="outcome_confirmed">
        <source>the module confirmed {presets}</source>
        <translation>the module confirmed {presets}</translation>
    </message>
    <message id="outcome_refused">
        <source>{presets} refused by the module, still as before</source>
        <translation>{presets} refused by the module, still as before</translation>
    </message>
    <message id="outcome_unsure">
        <source>{presets} not surely answered: the module may hold the old values or the new</source>
        <translation>{presets} not surely answered: the module may hold the old values or the new</translation>
    </message>
    <message id="outcome_reported">
        <source>{presets} as the module reported them</source>
        <translation>{presets} as the module reported them</translation>
    </message>
    <message id="outcome_not_sent">
        <source>{presets} not sent, still as before</source>
        <translation>{presets} not sent, still as before</translation>
    </message>
    <message id="outcome_separator">
        <source>; </source>
        <translation>; </translation>
    </message>
    <message id="upload_no_copy_log">
        <source>This module has not been read, and the module history holds no copy of what it held: the upload replaces it for good</source>
        <translation>This module has not been read, and the module history holds no copy of what it held: the upload replaces it for good</translation>
    </message>
    <message id="upload_module_value_log">
        <source>{place} {field} is {value}, outside {range}: a value a module reported, sent back as it is</source>
        <translation>{place} {field} is {value}, outside {range}: a value a module reported, sent back as it is</translation>
    </message>
    <message id="upload_unsure_item">
        <source>{mode} (an answer that may have been meant for another preset)</source>
        <translation>{mode} (an answer that may have been meant for another preset)</translation>
    </message>
    <message id="cli_read_interrupted">
        <source>interrupted while waiting for the module&apos;s presets; nothing written</source>
        <translation>interrupted while waiting for the module&apos;s presets; nothing written</translation>
    </message>
    <message id="compare_equal_known">
        <source>The mappings are equal where {b} knows the values.</source>
        <translation>The mappings are equal where {b} knows the values.</translation>
    </message>
    <message id="compare_not_known">
        <source>{b} does not know {presets}: they are not compared, and a take leaves the table&apos;s own.</source>
        <translation>{b} does not know {presets}: they are not compared, and a take leaves the table&apos;s own.</translation>
    </message>
    <message id="history_equal_known">
        <source>equal to the table where it knows the values</source>
        <translation>equal to the table where it knows the values</translation>
    </message>
    <message id="history_not_known">
        <source>; not known: {presets}</source>
        <translation>; not known: {presets}</translation>
    </message>
    <message id="history_take_unknown_log">
        <source>{entry} does not know the values of {presets}: the table keeps its own there</source>
        <translation>{entry} does not know the values of {presets}: the table keeps its own there</translation>
    </message>
    <message id="history_source_none">
        <source>uploaded, confirmed by the module for none of the presets</source>
        <translation>uploaded, confirmed by the module for none of the presets</translation>
    </message>
    <message id="name_problem_break">
        <source>holds a line break</source>
        <translation>holds a line break</translation>
    </message>
    <message id="name_problem_unwritable">
        <source>holds a character a file cannot hold (NUL or half of a surrogate pair)</source>
        <translation>holds a character a file cannot hold (NUL or half of a surrogate pair)</translation>
    </message>
    <message id="name_problem_control">
        <source>holds a tab, an escape or another control character</source>
        <translation>holds a tab, an escape or another control character</translation>
    </message>
    <message id="name_problem_long">
        <source>is longer than %1 characters</source>
        <translation>is longer than %1 characters</translation>
    </message>
    <message id="name_refused_log">
        <source>Name of {place} not changed: the name {reason}</source>
        <translation>Name of {place} not changed: the name {reason}</translation>
    </message>
    <message id="reason_name_refused">
        <source>&quot;{value}&quot; {reason}</source>
        <translation>&quot;{value}&quot; {reason}</translation>
    </message>
</context>
</TS>
