// An edit field for keys and passphrases: in hexadecimal mode it refuses any
// other character (with a beep); a masked field stays masked whatever is
// typed, and selects all of itself when it takes the focus, so that what is
// typed replaces it.
#pragma once
#include <QLineEdit>

class CVexaEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CVexaEdit(QWidget* parent = nullptr);

    // Any text (true) or hexadecimal digits only (false, the start).
    void SetAnyText(bool any) { anyText_ = any; }
    bool IsAnyText() const { return anyText_; }
    const QString& AcceptedText() const { return accepted_; }
    bool IsMasked() const { return echoMode() == QLineEdit::Password; }

signals:
    // A character was refused in hexadecimal mode.
    void CharacterRefused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTextChanged(const QString& text);
    void ValidateText(const QString& text, bool typed);
    void SelectAllIfMasked();

    QString accepted_;
    bool anyText_ = false;
    bool rewriting_ = false;
};
