// Answers the message boxes a test provokes: while it lives, every message
// box that opens is recorded (caption, text, icon) and closed with the given
// button, so that the code under test returns from its modal loop.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace uitest {

class MessageBoxAnswer {
public:
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit MessageBoxAnswer(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer_(answer)
    {
        // Polls from inside the message box's own event loop.
        QObject::connect(&poll_, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
        poll_.start(5);
    }

    const QList<Seen>& Boxes() const { return seen_; }
    QStringList Texts() const
    {
        QStringList texts;
        for (const Seen& box : seen_)
            texts << box.text;
        return texts;
    }

private:
    void AnswerOpenBoxes()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            seen_.append({box->windowTitle(), box->text(), box->icon()});
            if (QAbstractButton* button = box->button(answer_))
                button->click();
            else
                box->reject();
        }
    }

    QMessageBox::StandardButton answer_;
    QTimer poll_;
    QList<Seen> seen_;
};

} // namespace uitest
