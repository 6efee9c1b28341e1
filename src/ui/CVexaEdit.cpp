/*
 * Checks what reaches a key or passphrase field and handles a masked field's selection. Each text
 * change goes through ValidateText. In hexadecimal mode, text typed while the field has the focus
 * is cut back to its leading hex digits, with a beep and CharacterRefused. A masked field selects
 * all of itself on focus, on a mouse release and on unmodified navigation keys, so the caret never
 * moves within hidden text.
 */
#include "ui/CVexaEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool IsNavigationKey(int key)
{
    return key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up
        || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

CVexaEdit::CVexaEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CVexaEdit::OnTextChanged);
}

// Typed text is filtered in place; text set by the program is only recorded.
// A masked field stays masked: its characters are never shown.
void CVexaEdit::OnTextChanged(const QString& text) { ValidateText(text, hasFocus()); }

void CVexaEdit::ValidateText(const QString& text, bool typed)
{
    // setText below emits textChanged again, which comes back here; the flag ends that second pass
    // at once.
    if (rewriting_)
        return;
    rewriting_ = true;
    if (anyText_) {
        accepted_ = text;
    } else {
        const auto bad = std::find_if_not(text.begin(), text.end(), IsHexDigit);
        // Keeps the part before the first non-hex character; for example "1a2g3" gives "1a2" and
        // drops "g3", even though "3" is a digit.
        accepted_ = text.left(bad - text.begin());
        if (bad != text.end() && typed) {
            QApplication::beep();
            emit CharacterRefused();
        }
        // Text set while the field has no focus is only recorded in accepted_; the field keeps
        // showing it as it was set.
        if (typed) {
            setText(accepted_);
            setCursorPosition(static_cast<int>(accepted_.size()));
        }
    }
    rewriting_ = false;
}

void CVexaEdit::SelectAllIfMasked()
{
    if (IsMasked())
        selectAll();
}

void CVexaEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    SelectAllIfMasked();
}

void CVexaEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    SelectAllIfMasked();
}

void CVexaEdit::keyPressEvent(QKeyEvent* event)
{
    // Home, End and the arrows select all rather than move the caret; a key with Shift or Ctrl
    // goes on to QLineEdit.
    if (IsMasked() && IsNavigationKey(event->key()) && event->modifiers() == Qt::NoModifier) {
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
